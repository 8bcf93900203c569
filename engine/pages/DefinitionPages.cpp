#include "engine/pages/DefinitionPages.h"

#include <utility>

#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "engine/pages/OwnedPagesMap.h"

const DefinitionShape* DefinitionPages::ShapeAt(int page) {
  auto found = m_shapes.find(page);
  if (found == m_shapes.end()) {
    std::optional<DefinitionShape> shape;
    DefinitionShape read;
    if (IsDefinitionPage(page) && m_layout.definitionShape(m_engine, page, read)) shape = std::move(read);
    found = m_shapes.emplace(page, std::move(shape)).first;
  }
  return found->second ? &*found->second : nullptr;
}

const DefinitionPages::MapSays& DefinitionPages::MapAt(int page) {
  auto found = m_maps.find(page);
  if (found == m_maps.end()) {
    MapSays says;
    OwnedPagesMap map;
    if (IsDefinitionPage(page) && map.Read(m_engine, m_layout.pages, page) == OwnedPagesMap::Reading::Read) {
      const OwnedPagesMap::ListedPages listed = map.TableTheListedPagesName(m_engine);
      if (listed.mostNamed > 0) says = {listed.mostNamed, listed.naming, 2 * listed.naming > listed.pages};
      says.pagesLost = listed.pages == 0 && listed.lost > 0;
    }
    found = m_maps.emplace(page, says).first;
  }
  return found->second;
}

bool DefinitionPages::IsDefinitionPage(int page) const {
  return page > 0 && m_engine.m_pageCensus.TypeOf(static_cast<uint64_t>(page)) == jet::kDefinitionPage;
}

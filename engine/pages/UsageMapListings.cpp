#include "engine/pages/UsageMapListings.h"

#include <algorithm>
#include <climits>
#include <set>

#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "engine/pages/OwnedPagesMap.h"
#include "platform/core/ByteView.h"

void UsageMapListings::Forget() {
  m_read = false;
  m_listings.clear();
}

bool UsageMapListings::ListedByAnotherTable(MdbParent& engine, const PageGeometry& geometry, uint64_t page,
                                            int64_t table) {
  if (!m_read) Read(engine, geometry);
  auto at = std::lower_bound(m_listings.begin(), m_listings.end(), std::make_pair(page, INT64_MIN));
  for (; at != m_listings.end() && at->first == page; ++at) {
    if (at->second != table) return true;
  }
  return false;
}

std::vector<int64_t> UsageMapListings::TablesListing(MdbParent& engine, const PageGeometry& geometry, uint64_t page) {
  if (!m_read) Read(engine, geometry);
  std::vector<int64_t> tables;
  auto at = std::lower_bound(m_listings.begin(), m_listings.end(), std::make_pair(page, INT64_MIN));
  for (; at != m_listings.end() && at->first == page; ++at) tables.push_back(at->second);
  return tables;
}

// The maps of the definitions' first pages: a page that continues another
// definition holds column descriptors where a first page names its map.
void UsageMapListings::Read(MdbParent& engine, const PageGeometry& geometry) {
  m_read = true;
  std::vector<uint64_t> definitions;
  std::set<uint64_t> continuations;
  for (uint64_t p = 1; p <= engine.m_nPageCount && p <= INT_MAX; ++p) {
    if (engine.m_pageCensus.TypeOf(p) != jet::kDefinitionPage) continue;
    definitions.push_back(p);
    if (!engine.ReadPage(static_cast<int>(p))) continue;
    const uint32_t next = ByteView(engine.m_pPageBuf, geometry.pageSize).u32or(jet::kNextDefinitionPageAt, 0);
    if (next != 0) continuations.insert(next);
  }
  for (uint64_t definition : definitions) {
    if (continuations.count(definition)) continue;
    OwnedPagesMap map;
    if (map.Read(engine, geometry, static_cast<int64_t>(definition)) != OwnedPagesMap::Reading::Read) continue;
    for (uint64_t listed : map.Listed()) m_listings.emplace_back(listed, static_cast<int64_t>(definition));
  }
  std::sort(m_listings.begin(), m_listings.end());
}

#pragma once
// A corpus file opened, scanned and listed by the engine alone, as the Open worker
// lists it in Standard mode, with a host of the test's own.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/MdbHost.h"
#include "engine/jet3/Mdb3_Info.h"
#include "engine/records/MdbTreeItemData.h"
#include "platform/core/WideText.h"
#include "tests/support/EngineFactory.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/RowWalk.h"

inline bool IsJet3(const MdbParent& engine) { return dynamic_cast<const Mdb3_Info*>(&engine) != nullptr; }

// A corpus file opened, scanned and listed in Standard mode: its user tables (and
// system tables when asked) loaded with their indexes, its relationships as tree items.
class ListedFile {
 public:
  ListedFile(const std::filesystem::path& file, bool systemTables) : m_engine(MakeEngineFor(file)) {
    m_engine->m_pFrame = &m_host;
    if (!m_engine->OpenDatabaseFile(file.u16string())) return;
    m_engine->FreeBuffer(m_engine->ScanAllPages());
    m_host.m_nSourceFormat = FileVersionByte(file) == 0 ? 3 : 4;
    m_host.m_pTree = &m_tree;
    m_host.m_pLogList = &m_log;
    m_catalog = CatalogTables();
    int relationships = -1;
    for (const auto& [page, name] : m_catalog) {
      if (name == u"MSysRelationships") relationships = page;
      if (systemTables || !name.starts_with(u"MSys")) m_host.m_vecTables.push_back({page, name});
    }
    m_engine->m_bLoadIndexes = 1;
    for (const auto& t : m_host.m_vecTables) m_engine->LoadTableDefinition(t.tdefPage);
    m_engine->m_bLoadIndexes = 0;
    if (relationships > 0) ListRelationships(relationships);
  }

  MdbParent& engine() { return *m_engine; }
  MdbHost& host() { return m_host; }
  const RecordingLog& log() const { return m_log; }
  // Every table of the catalog, system tables included: definition page and name.
  const std::vector<std::pair<int, std::u16string>>& catalog() const { return m_catalog; }

 private:
  // Type 1 rows of the catalog: the page of each table's definition and its name.
  std::vector<std::pair<int, std::u16string>> CatalogTables() {
    std::vector<std::pair<int, std::u16string>> tables;
    int name = m_engine->FindNameColumn(2), id = m_engine->FindIdColumn(2), type = m_engine->FindTypeColumn(2);
    if (name < 0 || id < 0) {
      m_engine->BuildDefaultCatalogColumns();
      name = 2, id = 0, type = 3;
    }
    EachRow(*m_engine, 2, FormatPreview, [&](MdbFieldValue*, const std::vector<std::u16string>& cells, bool deleted) {
      if (!deleted && cells.at(type) == u"1")
        tables.push_back({text::ToInt(cells.at(id)) & 0xFFFFFF, text::Trim(cells.at(name))});
    });
    return tables;
  }

  void ListRelationships(int page) {
    const char16_t* names[] = {u"szRelationship", u"szObject",           u"szReferencedObject",
                               u"szColumn",       u"szReferencedColumn", u"grbit"};
    std::vector<int> at;
    for (const char16_t* n : names) at.push_back(m_engine->FindColumnIndex(page, n));
    EachRow(*m_engine, page, FormatPreview, [&](MdbFieldValue*, const std::vector<std::u16string>& cells, bool) {
      std::vector<std::u16string> v;
      for (int a : at) v.push_back(a < 0 ? u"" : text::Trim(cells.at(a)));
      if (v[0].empty() || v[1].empty() || v[2].empty() || v[3].empty() || v[4].empty()) return;
      const auto item = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(m_relations.size() + 1));
      m_tree.texts[item] = u"RELATION : " + v[0] + u" ||TABLES : " + v[1] + u"->" + v[2] + u" ||FIELDS : " + v[3] +
                           u"->" + v[4] + u" \n";
      m_relations.push_back(std::make_unique<MdbTreeItemData>(MdbTreeItemData{.kind = MdbTreeItemData::Relationship,
                                                                              .id = reinterpret_cast<intptr_t>(item),
                                                                              .attributes = text::ToInt(v[5])}));
      m_host.m_vecSelRelations.push_back(m_relations.back().get());
    });
  }

  std::unique_ptr<MdbParent> m_engine;
  MdbHost m_host;
  RecordingTree m_tree;
  RecordingLog m_log;
  std::vector<std::unique_ptr<MdbTreeItemData>> m_relations;
  std::vector<std::pair<int, std::u16string>> m_catalog;
};

// The table listings: the search for the catalog among the definitions, the listing
// from the catalog at page 2 (Standard mode) and the listing of every definition
// page (Advanced mode). The frame's tree bookkeeping is left out, but for the names
// and pages the save is given.
#include "engine/definitions/ColumnList.h"
#include "engine/format/JetLayout.h"
#include "fuzz/RecoveryRun.h"
#include "platform/core/WideText.h"

namespace {

using jet::kCatalogPage;
// Only this many catalog rows have their definitions loaded with indexes.
constexpr size_t kIndexedObjectPages = 3000;
constexpr char16_t kCopySuffix[] = u"_Copy";

bool IsSystemName(const std::u16string& name) { return name.rfind(u"MSys", 0) == 0; }

}  // namespace

std::set<int32_t> RecoveryRun::LiveCatalogIds(int catalogPage) {
  std::set<int32_t> ids;
  MdbParent& engine = *m_engine;
  for (int64_t ordinal = 1;; ++ordinal) {
    if (!engine.SeekDataPage(catalogPage, ordinal) || !IsWalkPage()) break;
    int idColumn = engine.FindIdColumn(catalogPage);
    const int rows = engine.GetPageRowCount(engine.m_nCurPage);
    if (idColumn < 0) {
      if (m_format != 3) break;
      engine.BuildDefaultCatalogColumns();
      idColumn = kCatalogIdColumn;
    }
    for (int r = 0; r < rows; ++r) {
      CrackedRow row = CrackedRow::Read(engine, r);
      if (!row) continue;
      if (!row.deleted()) ids.insert(text::ToInt(FieldText(idColumn, row.values(), engine.m_nCurPage)));
      row.Release();
    }
  }
  return ids;
}

// One walk over the rows of a catalog-shaped table: the search (`search`), or the
// listing from page 2. True when a data page was read as a catalog.
bool RecoveryRun::WalkCatalog(int catalogPage, bool search) {
  MdbParent& engine = *m_engine;
  const std::set<int32_t> liveIds = LiveCatalogIds(catalogPage);
  int nameColumn = -1;
  int idColumn = -1;
  if (!search) {
    nameColumn = engine.FindNameColumn(catalogPage);
    idColumn = engine.FindIdColumn(catalogPage);
  }
  bool read = false;
  for (int64_t ordinal = 1;; ++ordinal) {
    if (!engine.SeekDataPage(catalogPage, ordinal) || !IsWalkPage()) break;
    if (search) {
      nameColumn = engine.FindNameColumn(catalogPage);
      idColumn = engine.FindIdColumn(catalogPage);
      if (nameColumn < 0 || idColumn < 0 || engine.FindTypeColumn(catalogPage) < 0) break;
    }
    const int rows = engine.GetPageRowCount(engine.m_nCurPage);
    engine.m_nPageRows = static_cast<uint16_t>(rows);
    if (!search && (nameColumn < 0 || idColumn < 0)) {
      if (m_format != 3) break;
      engine.BuildDefaultCatalogColumns();
      nameColumn = kCatalogNameColumn;
      idColumn = kCatalogIdColumn;
    }
    read = true;
    for (int r = 0; r < rows; ++r) {
      if (CrackedRow row = CrackedRow::Read(engine, r)) AcceptCatalogRow(row, idColumn, nameColumn, search, liveIds);
    }
  }
  return read;
}

void RecoveryRun::AcceptCatalogRow(CrackedRow& row, int idColumn, int nameColumn, bool search,
                                   const std::set<int32_t>& liveIds) {
  MdbParent& engine = *m_engine;
  const int page = engine.m_nCurPage;
  const int32_t id = text::ToInt(FieldText(idColumn, row.values(), page));
  std::u16string name = FieldText(nameColumn, row.values(), page);
  if (search) name = text::Trim(name);
  const bool deleted = row.deleted();
  const bool full = m_catalogRow + 1 >= static_cast<int>(m_objectPages.size());
  if ((deleted && liveIds.count(id)) || full) {
    row.Release();
    return;
  }

  const int entry = ++m_catalogRow;
  m_objectPages[entry] = id;
  m_tableNames.push_back(name);
  m_host.m_vecTables.push_back({id, name});
  m_catalogRowDeleted.push_back(deleted ? 1 : 0);

  // The Id names the definition page; the walk's own page is read back after.
  if (!engine.ReadPage(id) || BufferedPageType() != jet::kDefinitionPage) m_objectPages[entry] = -1;
  engine.ReadPage(page);

  const bool system = IsSystemName(name);
  if (search && system && name == u"MSysQueries") m_queriesPage = m_objectPages[entry];
  row.Release();

  const int32_t objectPage = m_objectPages[entry];
  const bool outside = objectPage < 2 || static_cast<uint64_t>(objectPage) > engine.m_nPageCount;
  if (outside || name.empty() || (system && !m_settings.showSystemTables)) {
    m_objectPages[entry] = 0;
    DropNewestCatalogRow();
    return;
  }

  // The frame's duplicate pass, as far as the save sees it: the same name and page
  // drop the newest row, the same name for another page gets "_Copy".
  for (int j = 0; j < entry; ++j) {
    if (m_tableNames[j] != name) continue;
    if (m_objectPages[j] == objectPage) {
      m_objectPages[entry] = search ? 0 : -1;
      DropNewestCatalogRow();
      return;
    }
    m_tableNames[entry] += kCopySuffix;
    m_host.m_vecTables[entry].name = m_tableNames[entry];
    name = m_tableNames[entry];
  }
}

void RecoveryRun::DropNewestCatalogRow() {
  if (m_tableNames.empty()) return;
  m_tableNames.pop_back();
  m_host.m_vecTables.pop_back();
  m_catalogRowDeleted.pop_back();
  --m_catalogRow;
}

bool RecoveryRun::FindCatalogTables() {
  MdbParent& engine = *m_engine;
  m_host.m_vecTables.clear();
  m_tableNames.clear();
  m_catalogRowDeleted.clear();
  m_catalogRow = -1;
  m_pTdefPages = engine.ScanAllPages();
  if (!m_pTdefPages) return false;

  // The newest definitions first, down to the catalog at page 2 itself.
  for (int i = engine.m_nTdefCount - 1; i >= 0; --i) {
    m_curTablePage = m_pTdefPages[i];
    if (!engine.LoadTableDefinition(m_curTablePage)) continue;
    const size_t columns = engine.LoadedColumnCount();
    if (columns != 3 && columns != 5 && columns != 17) continue;
    bool parentId = false;
    bool flags = false;
    for (size_t c = 0; c < columns; ++c) {
      const std::u16string column = engine.GetColumnName(static_cast<int>(c));
      parentId = parentId || column == u"ParentId";
      flags = flags || column == u"Flags";
    }
    if (!parentId || !flags) continue;
    m_catalogRow = -1;
    if (WalkCatalog(m_curTablePage, true)) break;
  }
  return !m_tableNames.empty();
}

bool RecoveryRun::ListTablesFromCatalog() {
  if (!m_pTdefPages) return false;
  MdbParent& engine = *m_engine;
  WalkCatalog(kCatalogPage, false);

  engine.m_vecIndexes.clear();
  engine.m_bLoadIndexes = 1;
  for (size_t i = 0; i < kIndexedObjectPages; ++i) {
    if (m_objectPages[i] > 0) m_tdefPagesToLoad.insert(m_objectPages[i]);
  }
  for (int32_t page : m_tdefPagesToLoad) engine.LoadTableDefinition(page);
  engine.m_bLoadIndexes = 0;

  // The tree names a table without a name; the frame lists them so.
  for (size_t m = 0; m < m_host.m_vecTables.size(); ++m) {
    MdbTableEntry& table = m_host.m_vecTables[m];
    if (text::Trim(table.name).empty()) table.name = u"RecoveredTable_" + text::Number(static_cast<int64_t>(m));
  }
  return !m_host.m_vecTables.empty();
}

void RecoveryRun::ListTablesAdvanced() {
  MdbParent& engine = *m_engine;
  m_host.m_vecTables.clear();
  m_tableNames.clear();
  m_catalogRowDeleted.clear();
  m_pTdefPages = engine.ScanAllPages();
  const int count = m_pTdefPages ? engine.m_nTdefCount : 0;
  for (int i = 0; i < count; ++i) {
    const int page = m_pTdefPages[i];
    const std::u16string name = text::Format(u"Table %d", page);
    m_tableNames.push_back(name);
    m_host.m_vecTables.push_back({page, name});
  }
}

// Table listing on the scan worker: the catalog search, the listing from the
// catalog at page 2, the listing of every table-definition page, and the tree
// records they attach.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <set>
#include <unordered_map>

#include "engine/CrackedRow.h"
#include "engine/MdbParent.h"
#include "engine/definitions/ColumnList.h"
#include "engine/format/JetLayout.h"
#include "platform/core/ByteView.h"
#include "platform/core/WideText.h"
#include "recovery/ListingSteps.h"
#include "recovery/RecoveryWorkflow.h"

namespace listing {

bool IsWalkPage(const MdbParent& engine) {
  return engine.m_nCurPage >= 0 && static_cast<uint64_t>(engine.m_nCurPage) <= engine.m_nPageCount;
}

}  // namespace listing

using namespace listing;

namespace {

// Only this many catalog rows have their definitions loaded with indexes.
constexpr size_t kIndexedObjectPages = 3000;
constexpr char16_t kScanningDefinitions[] = u"Currently scanning data definition pages...";
constexpr char16_t kSearchingTables[] = u"Searching for Tables...";
constexpr char16_t kCopySuffix[] = u"_Copy";
constexpr char16_t kDefinitionLost[] = u"Table \"%s\": its definition at page %d could not be read";
constexpr char16_t kDefinitionNamedTwice[] =
    u"The catalog gives the definition at page %d to both \"%s\" and \"%s\": only \"%s\" is listed.";
constexpr char16_t kUnnamedDefinition[] =
    u"The table defined at page %d holds rows but no catalog entry names it: it is listed as \"%s\".";
// Catalog types: a table of this file, and tables whose rows another database holds.
constexpr int32_t kLocalTable = 1;
constexpr int32_t kLinkedOdbcTable = 4;
constexpr int32_t kLinkedAccessTable = 6;
constexpr int32_t kNoType = 0;

bool IsSystemName(const std::u16string& name) { return name.rfind(u"MSys", 0) == 0; }

// The type byte of the page in the engine's page buffer; 0 without a buffer.
uint8_t BufferedPageType(const MdbParent& engine) {
  return engine.m_pPageBuf ? ByteView(engine.m_pPageBuf, 1).u8or(jet::kPageTypeAt, 0) : 0;
}

// Whether the table defined at the page holds a live row: one without the deleted
// mark, on a page its usage map (where that reads) still gives it. A definition no
// data page names (the further pages of a long definition, one Access freed with
// its pages) is not even loaded.
bool HoldsLiveRows(MdbParent& engine, int tdefPage, const std::atomic<uint8_t>& stop) {
  if (engine.FindNextDataPage(tdefPage, 1, 0) < 0 || !engine.LoadTableDefinition(tdefPage)) return false;
  for (int64_t ordinal = 1; !stop; ++ordinal) {
    if (!engine.SeekDataPage(tdefPage, ordinal) || !IsWalkPage(engine)) return false;
    if (engine.CurrentPageIsStale()) continue;
    for (int r = 0; r < engine.m_nPageRows && !stop; ++r) {
      const CrackedRow row = CrackedRow::Read(engine, r);
      if (row && !row.deleted()) return true;
    }
  }
  return false;
}

// The catalog rows that share a name, for the duplicate pass. Comparing every pair
// of rows after each accepted row would cost the cube of the row count; this finds
// the pairs of equal names in the same order, so the pass meets them as it would.
class SharedNames {
 public:
  explicit SharedNames(const std::vector<std::u16string>& names) {
    for (size_t i = 0; i < names.size(); ++i) Add(static_cast<int>(i), names[i]);
  }

  void Add(int index, const std::u16string& name) {
    std::set<int>& group = m_groups[name];
    group.insert(index);
    if (group.size() == 2) m_shared.insert(group.begin(), group.end());
    if (group.size() > 2) m_shared.insert(index);
  }

  void Remove(int index, const std::u16string& name) {
    auto found = m_groups.find(name);
    if (found == m_groups.end()) return;
    found->second.erase(index);
    m_shared.erase(index);
    if (found->second.size() == 1) m_shared.erase(*found->second.begin());
    if (found->second.empty()) m_groups.erase(found);
  }

  // The first row after `after` whose name another row has too; -1 when none.
  int NextShared(int after) const {
    auto next = m_shared.upper_bound(after);
    return next == m_shared.end() ? -1 : *next;
  }

  // The first row after `after` with this name, other than `skip`; -1 when none.
  int NextNamed(const std::u16string& name, int after, int skip) const {
    auto found = m_groups.find(name);
    if (found == m_groups.end()) return -1;
    auto next = found->second.upper_bound(after);
    if (next != found->second.end() && *next == skip) ++next;
    return next == found->second.end() ? -1 : *next;
  }

 private:
  std::unordered_map<std::u16string, std::set<int>> m_groups;
  std::set<int> m_shared;
};

// One walk over the rows of a catalog table with the row rules of both catalog
// walks: the search over catalog-shaped tables, or the listing from page 2.
class CatalogWalk {
 public:
  CatalogWalk(RecoveryWorkflow& workflow, bool search)
      : m_workflow(workflow), m_engine(*workflow.m_pEngine), m_search(search), m_names(workflow.m_vecTableNames) {}

  // Lists a definition no catalog row names under the name Advanced mode gives it,
  // with the row rules' duplicate pass; the name it is listed by, empty when the
  // object-page table is full.
  std::u16string AcceptUnnamed(int tdefPage) {
    if (Full()) return u"";
    const std::u16string name = text::Format(u"Table %d", tdefPage);
    const int entry = ++m_workflow.m_nCatalogRow;
    m_workflow.m_aObjectPages[entry] = tdefPage;
    m_workflow.m_vecTableNames.push_back(name);
    m_workflow.m_vecTables.push_back({tdefPage, name});
    m_workflow.m_vecCatalogRowDeleted.push_back(0);
    m_names.Add(entry, name);
    DuplicatePass();
    return m_workflow.m_vecTableNames[entry];
  }

  // Walks the data pages of the catalog; true when one of them was read as a
  // catalog (it had the columns the walk needs).
  bool Run(int catalogPage) {
    m_liveIds = m_workflow.LiveCatalogIds(catalogPage);
    int nameColumn = -1;
    int idColumn = -1;
    int typeColumn = -1;
    if (!m_search) {
      nameColumn = m_engine.FindNameColumn(catalogPage);
      idColumn = m_engine.FindIdColumn(catalogPage);
      typeColumn = m_engine.FindTypeColumn(catalogPage);
    }
    bool read = false;
    for (int64_t ordinal = 1; !m_workflow.m_bStop; ++ordinal) {
      if (!m_engine.SeekDataPage(catalogPage, ordinal) || !IsWalkPage(m_engine)) break;
      if (m_search) {
        nameColumn = m_engine.FindNameColumn(catalogPage);
        idColumn = m_engine.FindIdColumn(catalogPage);
        typeColumn = m_engine.FindTypeColumn(catalogPage);
        if (nameColumn < 0 || idColumn < 0 || typeColumn < 0) break;
      }
      // The look-ups loaded the definition again, and with it its row count.
      const int rows = m_engine.GetPageRowCount(m_engine.m_nCurPage);
      m_engine.m_nPageRows = static_cast<uint16_t>(rows);
      if (!m_search && (nameColumn < 0 || idColumn < 0)) {
        if (m_workflow.m_nSourceFormat != 3) break;
        m_engine.BuildDefaultCatalogColumns();
        nameColumn = kCatalogNameColumn;
        idColumn = kCatalogIdColumn;
        typeColumn = kCatalogTypeColumn;
      }
      read = true;
      for (int r = 0; r < rows && !m_workflow.m_bStop; ++r) {
        if (CrackedRow row = CrackedRow::Read(m_engine, r)) Accept(row, idColumn, nameColumn, typeColumn);
      }
    }
    return read;
  }

 private:
  // The row rules for one row read from the current data page.
  void Accept(CrackedRow& row, int idColumn, int nameColumn, int typeColumn) {
    // 1.
    const int page = m_engine.m_nCurPage;
    const int32_t namedId = text::ToInt(m_workflow.GetFieldText(idColumn, row.values(), page));
    // A table whose data pages were found to hold rows of a definition that moved
    // is listed where that definition now lies. A definition that now holds another
    // table's rows is not this row's, though no rows tell where this one went.
    const int32_t id = m_engine.m_ownerSurvey.DefinitionOf(namedId);
    const bool heldByAnother = id == namedId && m_engine.m_ownerSurvey.NamedPageOf(namedId) != namedId;
    std::u16string name = m_workflow.GetFieldText(nameColumn, row.values(), page);
    if (m_search) name = text::Trim(name);
    const bool deleted = row.deleted();
    const int32_t type = typeColumn < 0 ? kNoType : text::ToInt(m_workflow.GetFieldText(typeColumn, row.values(), page));
    // A deleted row of an object that a live row still describes would list it twice;
    // and no row is kept past the end of the object-page table. A linked table's rows
    // live in another database: its Id is no definition page of this file, even when
    // a page of that number happens to hold one.
    if ((deleted && m_liveIds.count(namedId)) || Full() || type == kLinkedAccessTable || type == kLinkedOdbcTable) {
      row.Release();
      return;
    }

    // 2.
    const int entry = ++m_workflow.m_nCatalogRow;
    m_workflow.m_aObjectPages[entry] = id;
    m_workflow.m_vecTableNames.push_back(name);
    m_workflow.m_vecTables.push_back({id, name});
    m_workflow.m_vecCatalogRowDeleted.push_back(deleted ? 1 : 0);
    m_names.Add(entry, name);
    m_workflow.SetProgressPos(entry + 1);

    // 3.
    if (heldByAnother || !m_engine.ReadPage(id) || BufferedPageType(m_engine) != jet::kDefinitionPage) {
      m_workflow.m_aObjectPages[entry] = -1;
      // A live row of a table whose definition is gone: the table is lost, and said.
      // It is lost to every Save of the file, which cannot list it among its tables.
      if (type == kLocalTable && !deleted) {
        m_engine.m_damageLog.TellLoss(m_engine, text::Format(kDefinitionLost, text::Trim(name), id));
      }
    }
    m_engine.ReadPage(page);

    // 4.
    const bool system = IsSystemName(name);
    if (m_search && system && name == u"MSysQueries") m_workflow.m_nQueriesPage = m_workflow.m_aObjectPages[entry];

    // 5.
    row.Release();

    // 6. A negative object page counts as above the page count. Page 0 is the
    // header; page 1 passed the page test only when a definition was moved there.
    const int32_t objectPage = m_workflow.m_aObjectPages[entry];
    const bool outside = objectPage < 1 || static_cast<uint64_t>(objectPage) > m_engine.m_nPageCount;
    if (outside || name.empty()) {
      m_workflow.m_aObjectPages[entry] = 0;
      DropNewest();
      return;
    }
    // A hidden system table still has its definition: it is no table that lost its row.
    m_workflow.m_setCatalogPages.insert(objectPage);
    if (system && !m_workflow.m_appState.m_bShowSystemTables) {
      m_workflow.m_aObjectPages[entry] = 0;
      DropNewest();
      return;
    }

    // 7. A catalog Id is its object's own: a second row of another name for a
    // definition this walk listed already is damaged, one of the two, and which
    // one nothing tells. The definition is listed once, so its rows are saved once.
    const std::u16string catalogName = text::Trim(name);
    const auto [first, added] = m_namesOfPages.emplace(objectPage, catalogName);
    if (!added && first->second != catalogName) {
      m_engine.m_damageLog.TellLoss(m_engine, text::Format(kDefinitionNamedTwice, objectPage, first->second,
                                                           catalogName, first->second));
      m_workflow.m_aObjectPages[entry] = 0;
      DropNewest();
      return;
    }
    DuplicatePass();
  }

  // No row is kept past the end of the object-page table.
  bool Full() const { return m_workflow.m_nCatalogRow + 1 >= static_cast<int>(m_workflow.m_aObjectPages.size()); }

  void DropNewest() {
    const int last = static_cast<int>(m_workflow.m_vecTableNames.size()) - 1;
    if (last < 0) return;
    m_names.Remove(last, m_workflow.m_vecTableNames[last]);
    m_workflow.m_vecTableNames.pop_back();
    m_workflow.m_vecTables.pop_back();
    m_workflow.m_vecCatalogRowDeleted.pop_back();
    --m_workflow.m_nCatalogRow;
  }

  void Rename(int index) {
    m_names.Remove(index, m_workflow.m_vecTableNames[index]);
    m_workflow.m_vecTableNames[index] += kCopySuffix;
    m_workflow.m_vecTables[index].name = m_workflow.m_vecTableNames[index];
    m_names.Add(index, m_workflow.m_vecTableNames[index]);
  }

  // Every pair j, k of rows with equal names, j and k ascending: the same name and
  // page drop the newest row; the same name for another page renames row k, or row
  // j when only j carries the deleted mark, so a row brought back from the deleted
  // ones never renames a live table.
  void DuplicatePass() {
    const auto size = [&] { return static_cast<int>(m_workflow.m_vecTableNames.size()); };
    for (int j = m_names.NextShared(-1); j >= 0 && j < size(); j = m_names.NextShared(j)) {
      for (int k = m_names.NextNamed(m_workflow.m_vecTableNames[j], -1, j); k >= 0 && j < size() && k < size();
           k = j < size() ? m_names.NextNamed(m_workflow.m_vecTableNames[j], k, j) : -1) {
        if (m_workflow.m_aObjectPages[j] == m_workflow.m_aObjectPages[k]) {
          m_workflow.m_aObjectPages[size() - 1] = m_search ? 0 : -1;
          DropNewest();
        } else if (m_workflow.m_vecCatalogRowDeleted[j] && !m_workflow.m_vecCatalogRowDeleted[k]) {
          Rename(j);
        } else {
          Rename(k);
        }
      }
    }
  }

  RecoveryWorkflow& m_workflow;
  MdbParent& m_engine;
  bool m_search;
  SharedNames m_names;
  std::set<int32_t> m_liveIds;
  // The catalog name of each definition page this walk's rows listed, as first read.
  std::unordered_map<int32_t, std::u16string> m_namesOfPages;
};

}  // namespace

// Straight into the log list, as the engines' writers add their lines.
void RecoveryWorkflow::AppendListingLine(const std::u16string& line) {
  if (m_pLogList) m_pLogList->InsertItem(m_pLogList->GetItemCount(), line);
}

MdbTreeItemData* RecoveryWorkflow::AttachRecord(HTREEITEM item, const MdbTreeItemData& record) {
  if (!item || !m_pFolderTree) return nullptr;
  m_vecItemRecords.push_back(std::make_unique<MdbTreeItemData>(record));
  MdbTreeItemData* attached = m_vecItemRecords.back().get();
  m_pFolderTree->SetItemData(item, attached);
  return attached;
}

std::set<int32_t> RecoveryWorkflow::LiveCatalogIds(int catalogPage) {
  std::set<int32_t> ids;
  if (!m_pEngine) return ids;
  MdbParent& engine = *m_pEngine;
  for (int64_t ordinal = 1; !m_bStop; ++ordinal) {
    if (!engine.SeekDataPage(catalogPage, ordinal) || !IsWalkPage(engine)) break;
    int idColumn = engine.FindIdColumn(catalogPage);
    const int rows = engine.GetPageRowCount(engine.m_nCurPage);
    if (idColumn < 0) {
      if (m_nSourceFormat != 3) break;
      engine.BuildDefaultCatalogColumns();
      idColumn = kCatalogIdColumn;
    }
    for (int r = 0; r < rows && !m_bStop; ++r) {
      const CrackedRow row = CrackedRow::Read(engine, r);
      if (!row) continue;
      if (!row.deleted()) ids.insert(text::ToInt(GetFieldText(idColumn, row.values(), engine.m_nCurPage)));
    }
  }
  return ids;
}

bool RecoveryWorkflow::FindCatalogTables() {
  if (!m_pEngine) return false;
  MdbParent& engine = *m_pEngine;

  // 1. and 2.
  m_vecTables.clear();
  m_vecTableNames.clear();
  m_vecCatalogRowDeleted.clear();
  m_setCatalogPages.clear();
  m_nCatalogRow = -1;
  m_aObjectPages.fill(-1);
  if (engine.FreeBuffer(m_pTdefPages)) m_pTdefPages = nullptr;
  engine.m_pTdefList = nullptr;

  // 3. and 4.
  AppendListingLine(kScanningDefinitions);
  m_pTdefPages = engine.ScanAllPages();
  if (!m_pTdefPages) return false;
  AppendListingLine(kSearchingTables);

  // 5. The newest definitions first, down to the catalog at page 2 itself.
  uint32_t rowCount = 0;
  for (int i = engine.m_nTdefCount - 1; i >= 0 && !m_bStop; --i) {
    m_nCurTablePage = m_pTdefPages[i];
    if (!engine.LoadTableDefinition(m_nCurTablePage)) continue;
    // The catalog's shape: 3, 5 or 17 columns, among them its own ParentId and Flags.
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
    rowCount = engine.HeaderRowCount();

    m_nCatalogRow = -1;
    SetProgressPos(0);
    SetProgressRange(static_cast<int>(rowCount));
    if (CatalogWalk(*this, true).Run(m_nCurTablePage)) {
      NameCatalogPage(m_nCurTablePage);
      break;
    }
  }

  // 6.
  if (m_vecTableNames.empty()) return false;
  SetProgressPos(static_cast<int>(rowCount));
  return true;
}

bool RecoveryWorkflow::ListTablesFromCatalog() {
  // 1.
  if (!m_pTdefPages || !m_pEngine) return false;
  MdbParent& engine = *m_pEngine;

  // 2.
  const uint32_t rowCount = engine.HeaderRowCount();
  SetProgressPos(0);
  SetProgressRange(static_cast<int>(rowCount));
  AppendListingLine(kSearchingTables);

  // 3. and 4. The rows follow those of the search.
  const int catalogPage = engine.m_ownerSurvey.DefinitionOf(kCatalogPage);
  CatalogWalk(*this, false).Run(catalogPage);
  NameCatalogPage(catalogPage);
  ListUnnamedDefinitions();

  // 5. Not stopped by Stop: the rows accepted so far are still loaded and listed.
  engine.m_vecIndexes.clear();
  engine.m_bLoadIndexes = 1;
  for (size_t i = 0; i < kIndexedObjectPages; ++i) {
    if (m_aObjectPages[i] > 0) m_mapTdefPages.insert(m_aObjectPages[i]);
  }
  for (int32_t page : m_mapTdefPages) engine.LoadTableDefinition(page);
  engine.m_bLoadIndexes = 0;

  // 6. and 7.
  ListTablesInTree();
  SetProgressPos(static_cast<int>(rowCount));
  return !m_vecTableNames.empty();
}

// A catalog is a system table: while those are hidden its definition is named by
// being read; shown, it is listed by its own row, or by its page when that row is lost.
void RecoveryWorkflow::NameCatalogPage(int page) {
  if (!m_appState.m_bShowSystemTables) m_setCatalogPages.insert(page);
}

// Definitions no catalog row names that hold live rows lost their catalog rows to
// damage: they follow the catalog's tables, named as Advanced mode names them, and
// are loaded, listed and saved like the others.
void RecoveryWorkflow::ListUnnamedDefinitions() {
  MdbParent& engine = *m_pEngine;
  CatalogWalk walk(*this, false);
  for (int i = 0; i < engine.m_nTdefCount && !m_bStop; ++i) {
    const int page = m_pTdefPages[i];
    if (m_setCatalogPages.count(page) || !HoldsLiveRows(engine, page, m_bStop)) continue;
    const std::u16string name = walk.AcceptUnnamed(page);
    if (name.empty()) break;
    engine.m_damageLog.Tell(engine, text::Format(kUnnamedDefinition, page, name));
  }
}

// The listed tables under the Tables root, each with its INDEXES branch, checked.
void RecoveryWorkflow::ListTablesInTree() {
  if (!m_pFolderTree || !m_pEngine) return;
  const std::vector<MdbIndex>& indexes = m_pEngine->m_vecIndexes;
  for (size_t m = 0; m < m_vecTables.size(); ++m) {
    MdbTableEntry& table = m_vecTables[m];
    if (text::Trim(table.name).empty()) {
      table.name = u"RecoveredTable_" + text::Number(static_cast<int64_t>(m));
      if (m < m_vecTableNames.size()) m_vecTableNames[m] = table.name;
    }
    HTREEITEM tableItem = m_pFolderTree->InsertItem(table.name, m_hTablesRoot);
    AttachRecord(tableItem, {MdbTreeItemData::Table, table.tdefPage, 0, u""});

    HTREEITEM indexesItem = nullptr;
    for (const MdbIndex& index : indexes) {
      if (index.tdefPage != table.tdefPage) continue;
      if (!indexesItem) indexesItem = m_pFolderTree->InsertItem(u"INDEXES", tableItem);
      if (index.foreignKey) continue;
      HTREEITEM indexItem = m_pFolderTree->InsertItem(index.name, indexesItem);
      m_pFolderTree->InsertItem(text::Format(u"Column Names : %s", index.columns), indexItem);
      m_pFolderTree->InsertItem(index.primary ? u"IsPrimary : TRUE" : u"IsPrimary : FALSE", indexItem);
      m_pFolderTree->InsertItem(index.unique ? u"IsUnique : TRUE" : u"IsUnique : FALSE", indexItem);
    }
    m_pFolderTree->SetCheck(tableItem, TRUE);
  }
}

bool RecoveryWorkflow::ListTablesAdvanced() {
  if (!m_pEngine) return false;
  MdbParent& engine = *m_pEngine;

  // 1. The frame and the engine hold the same list.
  m_vecTableNames.clear();
  m_vecTables.clear();
  m_vecCatalogRowDeleted.clear();
  engine.FreeBuffer(m_pTdefPages);
  m_pTdefPages = nullptr;
  engine.m_pTdefList = nullptr;

  // 2.
  AppendListingLine(kScanningDefinitions);
  m_pTdefPages = engine.ScanAllPages();
  const int count = m_pTdefPages ? engine.m_nTdefCount : 0;
  SetProgressPos(0);
  SetProgressRange(count);
  AppendListingLine(u"Listing tables...");

  // 3.
  for (int i = 0; i < count && !m_bStop; ++i) {
    SetProgressPos(i);
    const int page = m_pTdefPages[i];
    const std::u16string name = text::Format(u"Table %d", page);
    HTREEITEM item = m_pFolderTree ? m_pFolderTree->InsertItem(name, m_hTablesRoot) : nullptr;
    if (m_pFolderTree) m_pFolderTree->SetCheck(item, TRUE);
    AttachRecord(item, {MdbTreeItemData::Table, page, 0, u""});
    m_vecTableNames.push_back(name);
    m_vecTables.push_back({page, name});
  }

  // 4.
  SetProgressPos(count);
  return true;
}

void RecoveryWorkflow::FreeTreeItemData() {
  if (m_pFolderTree) {
    for (HTREEITEM root : {m_hTablesRoot, m_hQueriesRoot, m_hRelationsRoot}) {
      if (!root) continue;
      m_pFolderTree->SetItemData(root, nullptr);
      FolderTree& tree = *m_pFolderTree;
      for (HTREEITEM child = tree.GetChildItem(root); child; child = tree.GetNextSiblingItem(child)) {
        tree.SetItemData(child, nullptr);
      }
    }
  }
  // Records sit only on the roots and their direct children, so none is left attached.
  m_vecItemRecords.clear();
  m_hQueriesRoot = nullptr;
  m_hRelationsRoot = nullptr;
  m_vecSelRelations.clear();
}

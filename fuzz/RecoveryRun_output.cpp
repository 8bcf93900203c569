// What the user takes home: the preview of every table, the Memo and OLE cells, the
// text export and the save into a new database.
#include <algorithm>
#include <system_error>

#include "engine/format/JetLayout.h"
#include "fuzz/RecoveryRun.h"
#include "platform/core/WideText.h"

namespace {

using jet::kCatalogPage;
constexpr int kMaxRecordColumns = 256;
constexpr char16_t kDeletedRecordMark[] = u"Deleted Record";
// Rows whose long values are read on their own, by row number: the first two and
// one no table has.
constexpr int kLongValueRows[] = {0, 1, 1 << 20};

// A row whose every cell reads like this is not shown.
bool IsEmptyCell(const std::u16string& text) { return text.empty() || text == u" " || text == u"False"; }

}  // namespace

// A click on every listed table, then on every definition page the scan found that
// no listed table names: the Advanced listing's view of the same file.
void RecoveryRun::PreviewTables() {
  std::set<int> previewed;
  for (const MdbTableEntry& table : m_host.m_vecTables) {
    if (previewed.insert(table.tdefPage).second) PreviewTable(table.tdefPage);
  }
  const int scanned = m_pTdefPages ? m_engine->m_nTdefCount : 0;
  for (int i = 0; i < scanned; ++i) {
    if (previewed.insert(m_pTdefPages[i]).second) PreviewTable(m_pTdefPages[i]);
  }
}

// The preview worker for one table: a page outside the file shows nothing, and a
// definition that cannot be loaded shows no columns and no rows.
bool RecoveryRun::PreviewTable(int page) {
  m_curTablePage = page;
  if (page < 0 || static_cast<uint64_t>(page) > m_engine->m_nPageCount) return false;
  m_list.Clear();
  if (!m_engine->LoadTableDefinition(page)) return false;
  ++m_counts.previewed;
  InsertRecordColumns();
  FillRecordList(page);
  m_counts.rows += static_cast<size_t>(m_list.GetItemCount());
  m_list.Clear();
  ReadLongValueCells(page);
  return true;
}

void RecoveryRun::InsertRecordColumns() {
  const int count = LoadedColumnCount();
  int inserted = 0;
  for (; inserted < count && inserted < kMaxRecordColumns; ++inserted) {
    m_engine->GetColumnName(inserted);
    m_list.InsertColumn();
  }
  if (inserted > 0 && m_settings.showDeletedRecords) m_list.InsertColumn();
}

// The rows of the table, page by page, into the record list, with the frame's rules
// for deleted and empty rows.
void RecoveryRun::FillRecordList(int tdefPage) {
  MdbParent& engine = *m_engine;
  engine.CountTableRows(tdefPage);
  int64_t index = -1;
  for (int64_t ordinal = 1;; ++ordinal) {
    if (!engine.SeekDataPage(tdefPage, ordinal)) break;
    for (int r = 0; r < engine.m_nPageRows; ++r) {
      ++index;
      int empty = 0;
      CrackedRow row = CrackedRow::Read(engine, r);
      const int columns = LoadedColumnCount();
      if (!row) {
        --index;
        continue;
      }
      const bool deleted = row.deleted();
      if ((deleted && !m_settings.showDeletedRecords) || columns == 0) {
        row.Release();
        --index;
        continue;
      }

      // The formatter frees a value's buffer and clears its pointer; what it leaves
      // is freed here.
      std::u16string cell = FieldText(0, row.values(), engine.m_nCurPage);
      m_list.InsertItem(static_cast<int>(index), cell);
      row.ReleaseValue(0);
      if (IsEmptyCell(cell)) ++empty;
      for (int c = 1; c < columns; ++c) {
        cell = FieldText(c, row.values(), engine.m_nCurPage);
        if (c < kMaxRecordColumns) m_list.SetItemText(static_cast<int>(index), c, cell);
        if (IsEmptyCell(cell)) ++empty;
        row.ReleaseValue(static_cast<size_t>(c));
      }
      if (deleted) m_list.SetItemText(static_cast<int>(index), std::min(columns, kMaxRecordColumns), kDeletedRecordMark);
      if (empty == columns) {
        m_list.DeleteItem(static_cast<int>(index));
        --index;
      }
      row.Release();
    }
  }
}

// The engine's own readers of one Memo or OLE cell, for the first Memo and the
// first OLE column of the loaded table.
void RecoveryRun::ReadLongValueCells(int tdefPage) {
  MdbParent& engine = *m_engine;
  const size_t listed = engine.LoadedColumnCount();
  int memo = -1;
  int ole = -1;
  for (size_t c = 0; c < listed; ++c) {
    const uint8_t type = engine.ColumnType(c);
    if (memo < 0 && type == jet::kTypeMemo) memo = static_cast<int>(c);
    if (ole < 0 && type == jet::kTypeOle) ole = static_cast<int>(c);
  }
  for (int rowNumber : kLongValueRows) {
    if (memo >= 0) engine.ReadMemoCell(tdefPage, rowNumber, memo);
    if (ole >= 0) engine.FreeBuffer(engine.ReadBinaryCell(tdefPage, rowNumber, ole, u"").data);
  }
}

// One listed table (the catalog when none is listed) as CSV and as TSV, into the
// folder the export names after the database path.
void RecoveryRun::ExportTable() {
  const std::vector<MdbTableEntry>& tables = m_host.m_vecTables;
  MdbTableEntry table{kCatalogPage, u"MSysObjects"};
  if (!tables.empty()) table = tables[m_settings.exportedTable % tables.size()];
  const std::u16string database = text::FromUtf8((m_outputFolder / "export.mdb").string());
  const bool csv = m_engine->ExportTableText(table.tdefPage, table.name, 0, database);
  const bool tsv = m_engine->ExportTableText(table.tdefPage, table.name, 1, database);
  m_counts.exported = csv || tsv;
}

// The save worker with every listed object checked: the tables and the queries in
// tree order (each inserted first, so the last listed comes first), the
// relationships through their tree items' texts.
void RecoveryRun::Save() {
  std::vector<MdbTableEntry> tables;
  for (auto item = m_host.m_vecTables.rbegin(); item != m_host.m_vecTables.rend(); ++item) {
    for (const MdbTableEntry& entry : m_host.m_vecTables) {
      if (entry.tdefPage != item->tdefPage) continue;
      tables.push_back(entry);
      break;
    }
  }
  m_host.m_vecSelQueries.clear();
  for (auto query = m_queries.rbegin(); query != m_queries.rend(); ++query) {
    if (m_queryRows.count(query->id)) m_host.m_vecSelQueries.push_back({query->name, BuildQuerySql(query->id)});
  }
  m_relationshipRecords.clear();
  m_relationshipRecords.reserve(m_relationships.size());
  m_host.m_vecSelRelations.clear();
  for (size_t i = m_relationships.size(); i-- > 0;) {
    const auto item = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(i + 1));
    m_tree.texts[item] = m_relationships[i].text;
    m_relationshipRecords.push_back(
        {MdbTreeItemData::Relationship, reinterpret_cast<intptr_t>(item), m_relationships[i].attributes, u""});
    m_host.m_vecSelRelations.push_back(&m_relationshipRecords.back());
  }

  // The frame's output folder: the file's name in capitals, and Rep_ in front of it
  // for the database.
  const std::filesystem::path folder = m_outputFolder / "INPUT.MDB";
  std::error_code ignored;
  std::filesystem::create_directory(folder, ignored);
  const std::u16string path = text::FromUtf8((folder / "Rep_INPUT.MDB").string());
  m_counts.saved = m_engine->SaveToDatabase(path, tables, static_cast<int>(tables.size()) - 1);
  m_host.m_vecSelRelations.clear();
  m_host.m_vecSelQueries.clear();
}

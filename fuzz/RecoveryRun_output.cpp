// What the user takes home: the preview of every table, the Memo and OLE cells, the
// text export and the save into a new database.
#include <set>
#include <system_error>

#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "fuzz/RecoveryRun.h"
#include "platform/core/WideText.h"

namespace {

// Rows whose long values are read on their own, by row number: the first two and
// one no table has.
constexpr int kLongValueRows[] = {0, 1, 1 << 20};

}  // namespace

// Advanced mode's items are every definition page the scan found; in Standard mode
// the pages no catalog row names are previewed too.
void RecoveryRun::PreviewTables() {
  HeadlessTree& tree = m_workflow.m_tree;
  std::set<int> previewed;
  if (m_workflow.m_hTablesRoot) {
    for (HTREEITEM item = tree.GetChildItem(m_workflow.m_hTablesRoot); item; item = tree.GetNextSiblingItem(item)) {
      const MdbTreeItemData* record = tree.GetItemData(item);
      if (record && previewed.insert(static_cast<int>(record->id)).second) {
        Preview(static_cast<int>(record->id), tree.GetItemText(item));
      }
    }
  }
  const int* pages = m_workflow.m_pTdefPages;
  const int scanned = pages ? m_workflow.m_pEngine->m_nTdefCount : 0;
  for (int i = 0; i < scanned; ++i) {
    if (previewed.insert(pages[i]).second) Preview(pages[i], text::Format(u"Table %d", pages[i]));
  }
}

void RecoveryRun::Preview(int page, const std::u16string& name) {
  m_workflow.PreviewTable(page, name);
  // A definition that loaded shows its columns.
  if (m_workflow.m_recordList.GetColumnCount() == 0) return;
  ++m_counts.previewed;
  m_counts.rows += static_cast<size_t>(m_workflow.m_recordList.GetItemCount());
  ReadLongValueCells(page);
}

// The engine's own readers of one Memo or OLE cell, for the first Memo and the
// first OLE column of the loaded table.
void RecoveryRun::ReadLongValueCells(int tdefPage) {
  MdbParent& engine = *m_workflow.m_pEngine;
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
  const std::vector<MdbTableEntry>& tables = m_workflow.m_vecTables;
  MdbTableEntry table{jet::kCatalogPage, u"MSysObjects"};
  if (!tables.empty()) table = tables[m_settings.exportedTable % tables.size()];
  const std::u16string database = text::FromUtf8((m_outputFolder / "export.mdb").string());
  MdbParent& engine = *m_workflow.m_pEngine;
  const bool csv = engine.ExportTableText(table.tdefPage, table.name, 0, database);
  const bool tsv = engine.ExportTableText(table.tdefPage, table.name, 1, database);
  m_counts.exported = csv || tsv;
}

// Every item is still checked as the listing left it. The output folder is named as
// the command names it: the file's name in capitals, and Rep_ in front of it for
// the database.
void RecoveryRun::Save() {
  const std::filesystem::path folder = m_outputFolder / "INPUT.MDB";
  std::error_code ignored;
  std::filesystem::create_directory(folder, ignored);
  m_counts.saved = m_workflow.Save(text::FromUtf8((folder / "Rep_INPUT.MDB").string()));
}

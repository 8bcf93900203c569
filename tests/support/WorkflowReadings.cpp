#include "tests/support/WorkflowReadings.h"

#include <algorithm>
#include <map>

#include "engine/MdbParent.h"
#include "platform/core/WideText.h"
#include "recovery/HeadlessWorkflow.h"
#include "recovery/RecoveryAppState.h"
#include "tests/support/RowWalk.h"
#include "tests/support/SqliteProbe.h"

namespace fs = std::filesystem;

namespace recovery {

namespace {

constexpr int kAutoDetect = 0;
// Kept by the new database beside the saved tables: the saved queries' SQL.
constexpr char kQueryCatalog[] = "MSysQueryDefs";

class OpenedFile {
 public:
  OpenedFile(const fs::path& file, int mode, bool systemTables) {
    m_state.m_nRecoveryMode = mode;
    m_state.m_bShowSystemTables = systemTables ? 1 : 0;
    m_state.m_bShowDeletedRecords = 0;
    m_opened = m_workflow.Open(file.u16string(), kAutoDetect) && m_workflow.m_pEngine;
  }

  bool opened() const { return m_opened; }
  HeadlessWorkflow& workflow() { return m_workflow; }

  // The checked table items under "Tables", as the Save takes them: page and text.
  std::vector<MdbTableEntry> CheckedTables() {
    std::vector<MdbTableEntry> tables;
    HeadlessTree& tree = m_workflow.m_tree;
    if (!m_workflow.m_hTablesRoot) return tables;
    for (HTREEITEM item = tree.GetChildItem(m_workflow.m_hTablesRoot); item; item = tree.GetNextSiblingItem(item)) {
      const MdbTreeItemData* record = tree.GetItemData(item);
      if (record && tree.GetCheck(item)) tables.push_back({static_cast<int>(record->id), tree.GetItemText(item)});
    }
    return tables;
  }

 private:
  RecoveryAppState m_state;
  HeadlessWorkflow m_workflow{m_state};
  bool m_opened = false;
};

std::vector<SavedRow> Sorted(std::vector<SavedRow> rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::string QuotedName(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

Listing ReadStandard(const fs::path& file) {
  Listing listing;
  OpenedFile opened(file, kStandardMode, false);
  if (!opened.opened()) return listing;
  MdbParent& engine = *opened.workflow().m_pEngine;
  for (const MdbTableEntry& table : opened.CheckedTables()) {
    // A failed load is read all the same, as the preview does.
    engine.LoadTableDefinition(table.tdefPage);
    listing.push_back({table.tdefPage, table.name, LiveRows(engine, table.tdefPage, FormatExport)});
  }
  return listing;
}

std::vector<SavedTable> ReadSaved(const fs::path& file, int mode, bool systemTables, const fs::path& folder) {
  std::vector<SavedTable> tables;
  const fs::path database = folder / ("Rep_" + file.filename().string());
  std::error_code ignored;
  fs::remove(database, ignored);
  {
    OpenedFile opened(file, mode, systemTables);
    if (!opened.opened()) return tables;
    opened.workflow().Save(text::FromUtf8(database.string()));
  }
  if (!fs::exists(database)) return tables;
  for (const auto& row : QueryRows(database, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid")) {
    const std::string& name = row.at(0);
    if (name == kQueryCatalog || name.starts_with("sqlite_")) continue;
    SavedTable table{name, {}};
    for (const auto& values : TypedRows(database, "SELECT * FROM " + QuotedName(name) + " ORDER BY rowid")) {
      SavedRow cells;
      for (const TypedValue& value : values) cells.push_back(value.type + " " + value.value);
      table.rows.push_back(std::move(cells));
    }
    tables.push_back(std::move(table));
  }
  fs::remove(database, ignored);
  return tables;
}

RowTally TallySaved(const std::vector<SavedTable>& intact, const std::set<std::string>& userTables,
                    const std::vector<SavedTable>& saved) {
  // The rows of each intact table no saved row has matched yet, and how many were.
  std::vector<std::vector<SavedRow>> unmatched;
  for (const SavedTable& table : intact) unmatched.push_back(Sorted(table.rows));
  std::vector<size_t> matched(intact.size(), 0);
  RowTally tally;
  for (const SavedTable& table : saved) {
    tally.live += table.rows.size();
    const std::vector<SavedRow> rows = Sorted(table.rows);
    size_t best = intact.size(), bestMatches = 0;
    for (size_t i = 0; i < intact.size() && !rows.empty(); ++i) {
      if (unmatched[i].empty() || unmatched[i].front().size() != rows.front().size()) continue;
      const size_t matches = SortedMatches(unmatched[i], rows);
      if (matches > bestMatches || (matches == bestMatches && intact[i].name == table.name))
        best = i, bestMatches = matches;
    }
    if (best == intact.size()) {
      tally.invented += rows.size();
      continue;
    }
    // A saved row damaged in place takes its intact row out of the running for the
    // tables after, without counting it as found.
    std::vector<SavedRow> left;
    const RowComparison comparison = CompareRows(unmatched[best], rows, &left);
    unmatched[best] = std::move(left);
    matched[best] += comparison.exact;
    tally.invented += comparison.invented;
    tally.damaged += comparison.damaged;
  }
  for (size_t i = 0; i < intact.size(); ++i) {
    if (userTables.count(intact[i].name)) tally.found += matched[i];
  }
  return tally;
}

}  // namespace recovery

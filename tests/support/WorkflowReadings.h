#pragma once
// A damaged copy read through the program's own workflow without a window
// (HeadlessWorkflow), as a user reads it: the tables the Standard listing puts in
// the tree, and what the Save writes of a listing into a new database, read back.
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/RecoveredRows.h"

namespace recovery {

inline constexpr int kStandardMode = 1;
inline constexpr int kAdvancedMode = 2;

// Auto Detect, Open in Standard mode (no system tables, no deleted records) and the
// rows of every checked table under "Tables", read from its definition page as the
// Save reads them; empty when the workflow does not open the file.
Listing ReadStandard(const std::filesystem::path& file);

// A table of a new database: its name and its rows, each value its storage class
// and its text ("integer 7", "text Order 1", "null ").
using SavedRow = std::vector<std::string>;
struct SavedTable {
  std::string name;
  std::vector<SavedRow> rows;
};

// Auto Detect, Open in the mode (1 Standard, 2 Advanced) and Save of everything
// listed into a new database in `folder`; its tables, read back. Empty when the
// workflow does not open the file or the Save makes no database.
std::vector<SavedTable> ReadSaved(const std::filesystem::path& file, int mode, bool systemTables,
                                  const std::filesystem::path& folder);

// A Save of a copy held against the Save of the intact file (system tables
// included), table by table in the order saved: each saved table against the intact
// table it has the most rows of that no table before matched (its name decides a
// tie); the rest of its rows are damaged in place (CompareRows) or invented.
// Found counts the matched rows of the intact tables named in `userTables`.
RowTally TallySaved(const std::vector<SavedTable>& intact, const std::set<std::string>& userTables,
                    const std::vector<SavedTable>& saved);

}  // namespace recovery

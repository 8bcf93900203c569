// Every value of every table of the real files, as the engine reads it for the new
// database, against mdb-export: the same live rows, value for value.
#include <gtest/gtest.h>

#include "tests/corpus/CalculatedReference.h"
#include "tests/corpus/ListedFile.h"
#include "tests/corpus/ReferenceComparison.h"
#include "tests/support/Corpus.h"

namespace {

// The differences of one file's tables, one line each.
std::vector<std::string> CompareFile(const std::filesystem::path& file, std::vector<std::string>& known) {
  std::vector<std::string> differences;
  const std::string name = reference::CorpusName(file, CorpusFolder());
  ListedFile listed(file, false);
  MdbParent& engine = listed.engine();
  for (const std::string& table : mdbtools::AllTables(file)) {
    if (table.empty()) continue;
    const std::string where = name + " " + table + ": ";
    int page = -1;
    for (const auto& [p, n] : listed.catalog())
      if (text::ToUtf8(n) == table) page = p;
    if (page < 0 || !engine.LoadTableDefinition(page)) {
      differences.push_back(where + "no definition through the catalog");
      continue;
    }
    std::vector<reference::Column> columns;
    for (size_t c = 0; c < engine.ReadableColumnCount(); ++c)
      columns.push_back({text::ToUtf8(engine.GetColumnName(static_cast<int>(c))), engine.ColumnType(c)});
    std::vector<reference::NormalRow> rows;
    EachRow(engine, page, FormatInsert,
            [&](MdbFieldValue* values, const std::vector<std::u16string>& cells, bool deleted) {
              if (deleted) return;
              reference::NormalRow row;
              for (size_t c = 0; c < cells.size(); ++c)
                row.push_back(normal::FromEngineValue(columns[c].type, cells[c], values[c]));
              rows.push_back(std::move(row));
            });
    mdbtools::ExportedTable exported = mdbtools::Export(file, table);
    reference::UseDecodedCalculatedValues(engine, page, file, table, exported);
    for (const std::string& line : reference::Compare(name, table, columns, rows, exported, known))
      differences.push_back(where + line);
  }
  return differences;
}

}  // namespace

TEST(EngineValuesCorpus, EveryValueOfEveryTableIsTheReferenceReadersValue) {
  SKIP_WITHOUT_CORPUS();
  if (!mdbtools::Installed()) GTEST_SKIP() << "mdbtools not installed";
  std::vector<std::string> differences, known;
  size_t files = 0;
  for (const auto& file : CorpusFiles()) {
    if (IsEncryptedCorpusFile(file)) continue;
    ++files;
    for (std::string& line : CompareFile(file, known)) differences.push_back(std::move(line));
  }
  EXPECT_GT(files, 80u);
  reference::PrintKnownErrors(known);
  EXPECT_TRUE(differences.empty()) << differences.size() << " differences:\n" << reference::Lines(differences);
}

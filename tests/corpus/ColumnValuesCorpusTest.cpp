// Value texts of real files for the column types and row layouts that the reference
// reader cannot show: BigInt, extended date/time, calculated columns, rows older
// than their table's columns, and Jet 3 text.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/MdbHost.h"
#include "platform/core/WideText.h"
#include "tests/corpus/MdbToolsReader.h"
#include "tests/support/Corpus.h"
#include "tests/support/EngineFactory.h"
#include "tests/support/RowWalk.h"

namespace {

// A table's column names and live rows, as the preview would read them, and how
// many rows carrying the deleted mark the walk gave besides.
struct TableText {
  std::vector<std::u16string> columns;
  std::vector<std::vector<std::u16string>> rows;
  size_t deletedRows = 0;

  std::u16string Cell(size_t row, const std::u16string& column) const {
    for (size_t c = 0; c < columns.size(); ++c)
      if (columns[c] == column) return rows.at(row).at(c);
    ADD_FAILURE() << "no column " << text::ToUtf8(column);
    return u"";
  }
};

// A user table of a corpus file, found through the catalog at page 2 (Name to Id).
TableText ReadTable(const std::string& file, const std::u16string& name) {
  const std::filesystem::path path = CorpusFolder() / file;
  std::unique_ptr<MdbParent> engine = MakeEngineFor(path);
  MdbHost host;
  engine->m_pFrame = &host;
  TableText table;
  if (!engine->OpenDatabaseFile(path.u16string())) {
    ADD_FAILURE() << "cannot open " << file;
    return table;
  }
  // The scan's list of definition pages is the caller's to release.
  std::unique_ptr<int, std::function<void(int*)>> scanned(engine->ScanAllPages(),
                                                          [&](int* list) { engine->FreeBuffer(list); });
  if (!scanned || !engine->LoadTableDefinition(2)) {
    ADD_FAILURE() << "cannot scan " << file;
    return table;
  }
  const int nameColumn = engine->FindNameColumn(2), idColumn = engine->FindIdColumn(2);
  int tdefPage = -1;
  for (const auto& row : LiveRows(*engine, 2, FormatPreview))
    if (row.at(nameColumn) == name) tdefPage = text::ToInt(row.at(idColumn)) & 0xFFFFFF;
  if (tdefPage < 0 || !engine->LoadTableDefinition(tdefPage)) {
    ADD_FAILURE() << "no table " << text::ToUtf8(name) << " in " << file;
    return table;
  }
  for (size_t c = 0; c < engine->ReadableColumnCount(); ++c)
    table.columns.push_back(engine->GetColumnName(static_cast<int>(c)));
  EachRow(*engine, tdefPage, FormatPreview, [&](MdbFieldValue*, const std::vector<std::u16string>& cells, bool deleted) {
    if (deleted) ++table.deletedRows;
    else table.rows.push_back(cells);
  });
  return table;
}

}  // namespace

TEST(ColumnValuesCorpus, BigIntIsASigned64BitNumber) {
  SKIP_WITHOUT_CORPUS();
  const TableText table = ReadTable("V2016/bigint-V2016.accdb", u"Table");
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(table.Cell(0, u"ID"), u"1");
  EXPECT_EQ(table.Cell(0, u"Numeric"), u"42");
}

TEST(ColumnValuesCorpus, ExtendedDateTimeReadsAsTheDateItStores) {
  SKIP_WITHOUT_CORPUS();
  const TableText table = ReadTable("V2019/extDateTestV2019.accdb", u"Table1");
  const std::map<std::u16string, std::u16string> expected = {
      {u"1", u"06/17/2020"},          {u"2", u"06/14/2021"},          {u"3", u"06/14/2021 12:45:00"},
      {u"4", u"06/14/2021 01:45:00"}, {u"5", u" "},                   {u"6", u"06/14/2021 22:45:12.3456789"},
      {u"7", u"06/14/1765 12:45:00"}, {u"8", u"06/14/0100 12:45:00.1234567"}, {u"9", u"06/14/1265 12:45:00"},
  };
  ASSERT_EQ(table.rows.size(), expected.size());
  for (size_t r = 0; r < table.rows.size(); ++r) {
    const std::u16string id = table.Cell(r, u"ID");
    SCOPED_TRACE(text::ToUtf8(id));
    EXPECT_EQ(table.Cell(r, u"DateExt"), expected.at(id));
    // The calculated copy of the ordinary date reads as that date.
    EXPECT_EQ(table.Cell(r, u"DateNormalCalc"), table.Cell(r, u"DateNormal"));
  }
}

TEST(ColumnValuesCorpus, CalculatedColumnsReadTheirResults) {
  SKIP_WITHOUT_CORPUS();
  const TableText table = ReadTable("V2010/calcFieldTestV2010.accdb", u"Table1");
  ASSERT_EQ(table.rows.size(), 4u);
  struct Expected {
    std::u16string lastFirst, length, salary, isRich, decimal, weekly, monthly, ratio;
  };
  // MonthlySalary's descriptor says Double and FloatTest's Numeric: their results are
  // Currency and Single.
  const Expected expected[] = {
      {u"Wayne, Bruce", u"12", u"1000000.0000", u"True", u"50.325000", u"19230.7692307692", u"83333.3333",
       u"2583.209229"},
      {u"Simpson, Bart", u"13", u"-1.0000", u"False", u"-36.222200", u"-0.0192307692307692", u"-0.0833",
       u"0.003589"},
      {u"Doe, John", u"9", u"0.0000", u"False", u"0.012300", u"0", u"0.0000", u"0.000000"},
      {u"User, Test", u"10", u"100.0000", u"False", u"102030405060.654321", u"1.92307692307692", u"8.3333",
       u"0.000000"},
  };
  for (size_t r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(table.Cell(r, u"LastFirst"), expected[r].lastFirst);
    EXPECT_EQ(table.Cell(r, u"LastFirstLen"), expected[r].length);
    EXPECT_EQ(table.Cell(r, u"SalaryTest"), expected[r].salary);
    EXPECT_EQ(table.Cell(r, u"Salary"), expected[r].salary);
    EXPECT_EQ(table.Cell(r, u"IsRich"), expected[r].isRich);
    EXPECT_EQ(table.Cell(r, u"BoolTest"), u"True");
    EXPECT_EQ(table.Cell(r, u"DecimalTest"), expected[r].decimal);
    EXPECT_EQ(table.Cell(r, u"Popularity"), expected[r].decimal);
    EXPECT_EQ(table.Cell(r, u"WeeklySalary"), expected[r].weekly);
    EXPECT_EQ(table.Cell(r, u"MonthlySalary"), expected[r].monthly);
    EXPECT_EQ(table.Cell(r, u"FloatTest"), expected[r].ratio);
    // A Memo result, held in a long value.
    EXPECT_EQ(table.Cell(r, u"AllNames"), expected[r].lastFirst + u"=" + expected[r].lastFirst);
  }
}

TEST(ColumnValuesCorpus, RowsFromBeforeAColumnWasAddedOrDeleted) {
  SKIP_WITHOUT_CORPUS();
  const TableText inserted = ReadTable("V2016/withinsertedcol-V2016.accdb", u"Table1");
  ASSERT_EQ(inserted.rows.size(), 1u);
  EXPECT_EQ(inserted.Cell(0, u"col1"), u"True");
  EXPECT_EQ(inserted.Cell(0, u"col2"), u"True");
  EXPECT_EQ(inserted.Cell(0, u"col3"), u"False");

  const TableText deleted = ReadTable("V2016/withdeletedcol-V2016.accdb", u"Table1");
  ASSERT_EQ(deleted.rows.size(), 1u);
  const std::pair<const char16_t*, const char16_t*> cells[] = {{u"col1", u"0"}, {u"col2", u"1"}, {u"col3", u"2"},
                                                              {u"col5", u"4"}, {u"col6", u"5"}, {u"col8", u"7"}};
  for (const auto& [column, value] : cells) EXPECT_EQ(deleted.Cell(0, column), value) << text::ToUtf8(column);
}

// Access moves a row that outgrows its page and leaves a pointer in its old slot:
// the rows read are the reference reader's, each once, and no pointer slot is read
// as a row, deleted rows included.
TEST(ColumnValuesCorpus, RowsAccessMovedAreReadOnceWhereTheyLie) {
  SKIP_WITHOUT_CORPUS();
  if (!mdbtools::Installed()) GTEST_SKIP() << "mdbtools not installed";
  for (const char* file : {"V1997/overflowTestV1997.mdb", "V2000/overflowTestV2000.mdb", "V2003/overflowTestV2003.mdb",
                           "V2007/overflowTestV2007.accdb", "V2010/overflowTestV2010.accdb"}) {
    SCOPED_TRACE(file);
    const TableText table = ReadTable(file, u"Table1");
    std::vector<std::vector<std::string>> ours;
    for (const auto& row : table.rows) {
      std::vector<std::string> cells;
      for (const std::u16string& cell : row) cells.push_back(cell == u" " ? "" : text::ToUtf8(cell));
      ours.push_back(cells);
    }
    std::vector<std::vector<std::string>> reference;
    const std::string path = mdbtools::Quote((CorpusFolder() / file).string());
    for (const std::string& row : mdbtools::Split(mdbtools::Run("mdb-export -H -Q -d \"$(printf '\\037')\" -R \"$(printf "
                                                                 "'\\036')\" " + path + " Table1 2>/dev/null"),
                                                  '\x1e')) {
      std::vector<std::string> cells = mdbtools::Split(row, '\x1f');
      cells.resize(table.columns.size());
      reference.push_back(cells);
    }
    std::sort(ours.begin(), ours.end());
    std::sort(reference.begin(), reference.end());
    EXPECT_EQ(ours, reference);
    EXPECT_EQ(table.deletedRows, 0u);
  }
}

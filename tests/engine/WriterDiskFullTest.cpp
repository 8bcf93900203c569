// A save onto a disk that fills up: the first write that does not fit ends the save,
// with no box per query that could then not be stored; the log names the tables
// saved whole (each with every row), the one the failure cut into with the rows it
// kept, and by name everything left out; the writer leaves the message that names
// the cause and the database.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/WideText.h"
#include "tests/engine/WriterFixture.h"
#include "tests/support/LimitedDiskVfs.h"

namespace {

using Lines = std::vector<std::u16string>;

constexpr int kTables = 9;
constexpr int kQueries = 22;
constexpr uint32_t kRowsPerPage = 10;
constexpr int64_t kSqlitePage = 4096;

template <class Generation>
class WriterDiskFull : public WriterTest<Generation> {
 protected:
  // Nine tables of thirty rows on three data pages, each more than a page of the new
  // database, and 22 queries.
  void Build() {
    for (int t = 1; t <= kTables; ++t) {
      TableLayout table = TableLayout::Of(Generation::kSourceFormat == 4,
                                          {{u"Id", jet::kTypeLong, 4}, {u"Note", jet::kTypeText, 0}});
      auto page = [&](uint32_t first) {
        std::vector<RowBuilder::Bytes> rows;
        for (uint32_t r = first; r < first + kRowsPerPage; ++r)
          rows.push_back(table.rows.Row({RowBuilder::U32(r), Generation::Text(std::u16string(150, u'a' + t))}));
        return rows;
      };
      const int tdef = this->AddTableRows(TableName(t), table, page(0));
      for (uint32_t first : {kRowsPerPage, 2 * kRowsPerPage})
        table.rows.AddDataPage(this->m_synthetic, static_cast<uint32_t>(tdef), page(first));
    }
    this->Open();
    for (int q = 1; q <= kQueries; ++q)
      this->host().m_vecSelQueries.push_back({u"Q" + text::Number(q), u"SELECT * FROM T1"});
  }

  static std::u16string TableName(int t) { return u"T" + text::Number(t); }

  // The size of the new database when the first `tables` tables alone are saved.
  int64_t SizeAfter(int tables) {
    const std::vector<MdbQueryEntry> queries = std::move(this->host().m_vecSelQueries);
    this->host().m_vecSelQueries.clear();
    const std::filesystem::path output = this->m_output;
    this->m_output = this->m_dir / ("Rep_" + std::to_string(tables) + ".MDB");
    EXPECT_TRUE(this->Save(std::vector<MdbTableEntry>(this->m_listed.begin(), this->m_listed.begin() + tables)));
    const auto size = static_cast<int64_t>(std::filesystem::file_size(this->m_output));
    this->m_output = output;
    this->host().m_vecSelQueries = queries;
    this->m_log.lines.clear();
    return size;
  }

  std::u16string Failure(const char16_t* cause) const {
    return u"Saving failed: the database \"" + this->m_output.u16string() + u"\" could not be written: " + cause;
  }

  // The queries, every one named, were not saved.
  void ExpectQueriesLeft(Lines& expected) const {
    expected.push_back(u"Saving failed: 22 queries and 0 relationships were not saved ");
    for (int q = 1; q <= kQueries; ++q) expected.push_back(u"Query \" Q" + text::Number(q) + u" \" was not saved ");
  }

  void ExpectWholeTables(int whole) {
    for (int t = 1; t <= whole; ++t) {
      const std::string table = text::ToUtf8(TableName(t));
      EXPECT_EQ(this->Query("SELECT count(*), count(DISTINCT Id) FROM " + table), (Rows{{"30", "30"}})) << table;
    }
    EXPECT_EQ(Sqlite3Shell(this->m_output, "PRAGMA integrity_check"), "ok\n");
  }
};
TYPED_TEST_SUITE(WriterDiskFull, BothWriters);

constexpr char16_t kDiskFull[] = u"Not enough space on the disk.";

}  // namespace

// Three tables fit; the fourth finds no room for its table, or for its rows.
TYPED_TEST(WriterDiskFull, TheFirstTableThatDoesNotFitEndsTheSave) {
  this->Build();
  const int64_t threeTables = this->SizeAfter(3);
  for (const bool roomForTheTable : {false, true}) {
    SCOPED_TRACE(roomForTheTable ? "rows do not fit" : "table does not fit");
    std::filesystem::remove(this->m_output);
    this->m_log.lines.clear();
    {
      LimitedDiskVfs disk(threeTables + (roomForTheTable ? kSqlitePage : 0));
      ASSERT_TRUE(this->Save());
    }
    EXPECT_EQ(this->host().m_strSaveFailure, this->Failure(kDiskFull));
    EXPECT_EQ(this->m_boxes.Texts(), Lines{});

    Lines expected = {u"Inserting Data into  Table \" T1 \" ", u"Inserting Data into  Table \" T2 \" ",
                      u"Inserting Data into  Table \" T3 \" "};
    if (roomForTheTable) {
      // The table's rows go in one transaction: none of them is kept.
      expected.push_back(u"Inserting Data into  Table \" T4 \" ");
      expected.push_back(u"Saving failed: Table \" T4 \" was created without records ");
    } else {
      expected.push_back(u"Saving failed: Table \" T4 \" was not created ");
    }
    expected.insert(expected.end(), {u"Saving failed: 3 of 9 tables were saved completely ",
                                     u"Table \" T1 \" was saved completely ", u"Table \" T2 \" was saved completely ",
                                     u"Table \" T3 \" was saved completely "});
    for (int t = 5; t <= kTables; ++t) expected.push_back(u"Table \" " + this->TableName(t) + u" \" was not saved ");
    this->ExpectQueriesLeft(expected);
    EXPECT_EQ(this->m_log.lines, expected);
    this->ExpectWholeTables(3);
    const std::string tablesOfT4 = "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'T4'";
    EXPECT_EQ(this->Query(tablesOfT4), (Rows{{roomForTheTable ? "1" : "0"}}));
    if (roomForTheTable) EXPECT_EQ(this->Query("SELECT count(*) FROM T4"), (Rows{{"0"}}));
  }
}

// The tables fit, the queries' catalog does not: every table is whole and the
// queries are named in the log as missing, instead of a box for each.
TYPED_TEST(WriterDiskFull, QueriesThatDoNotFitAreNamedInTheLogNotShownOneByOne) {
  this->Build();
  const int64_t tables = this->SizeAfter(kTables);
  {
    LimitedDiskVfs disk(tables, SQLITE_IOERR_WRITE);
    ASSERT_TRUE(this->Save());
  }
  EXPECT_EQ(this->host().m_strSaveFailure, this->Failure(u"A read or write of the disk failed (disk I/O error)."));
  EXPECT_EQ(this->m_boxes.Texts(), Lines{});
  Lines expected = {u"Saving failed: 9 of 9 tables were saved completely "};
  for (int t = 1; t <= kTables; ++t) expected.push_back(u"Table \" " + this->TableName(t) + u" \" was saved completely ");
  this->ExpectQueriesLeft(expected);
  const Lines& log = this->m_log.lines;
  ASSERT_GE(log.size(), expected.size());
  EXPECT_EQ(Lines(log.end() - static_cast<std::ptrdiff_t>(expected.size()), log.end()), expected);
  this->ExpectWholeTables(kTables);
}

// Before a table was begun the save may fail too: the new database's first page.
TYPED_TEST(WriterDiskFull, ADatabaseWithoutRoomIsNotRetriedElsewhere) {
  this->Build();
  {
    LimitedDiskVfs disk(0);
    EXPECT_FALSE(this->Save());
  }
  EXPECT_EQ(this->host().m_strSaveFailure, this->Failure(kDiskFull));
  EXPECT_EQ(this->m_boxes.Texts(), Lines{});
  EXPECT_FALSE(std::filesystem::exists(this->m_output));
  EXPECT_FALSE(std::filesystem::exists(this->m_dir / "RRep_TEST.MDB"));
  EXPECT_EQ(this->m_log.lines, Lines{});
}

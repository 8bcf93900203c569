// Rows carrying the deleted mark in the new database: left out unless shown, and
// when shown kept in a table of their own beside the recovered table, so that the
// table holds exactly its live rows and its keys still apply.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "tests/engine/WriterFixture.h"

namespace {

using Lines = std::vector<std::u16string>;

template <class Generation>
class WriterDeletedRows : public WriterTest<Generation> {
 protected:
  // Orders: two live rows and two deleted ones, one of them under a live row's key.
  // Plain: no deleted row.
  void AddTables() {
    const auto text = [](std::u16string_view s) { return Generation::Text(s); };
    this->AddTable(u"Orders", {{u"ID", 4, 4}, {u"Paid", 1, 0}, {u"Note", 10, 0}},
                   {{U32(1), RowBuilder::Yes(), text(u"a")},
                    {U32(1), std::nullopt, text(u"old a")},
                    {U32(2), std::nullopt, text(u"b")},
                    {U32(3), RowBuilder::Yes(), text(u"gone")}},
                   {{u"PrimaryKey", {0}, true}}, {1, 3});
    this->AddTable(u"Plain", {{u"X", 4, 4}}, {{U32(7)}});
  }
};
TYPED_TEST_SUITE(WriterDeletedRows, BothWriters);

}  // namespace

TYPED_TEST(WriterDeletedRows, ShownDeletedRowsGoToATableBesideTheirs) {
  this->AddTables();
  this->Open();
  this->host().m_bShowDeleted = 1;
  ASSERT_TRUE(this->Save());

  EXPECT_EQ(this->Query("SELECT ID, Paid, Note FROM Orders ORDER BY rowid"), (Rows{{"1", "1", "a"}, {"2", "0", "b"}}));
  EXPECT_EQ(this->Query("SELECT name FROM pragma_table_info('Orders') WHERE pk = 1"), (Rows{{"ID"}}));
  EXPECT_EQ(this->Query("SELECT ID, Paid, Note FROM \"Orders (Deleted Records)\" ORDER BY rowid"),
            (Rows{{"1", "0", "old a"}, {"3", "1", "gone"}}));
  // The same columns and types, and nothing that could refuse a row.
  EXPECT_EQ(this->Query("SELECT name, type FROM pragma_table_info('Orders (Deleted Records)')"),
            this->Query("SELECT name, type FROM pragma_table_info('Orders')"));
  EXPECT_EQ(this->Query("SELECT count(*) FROM pragma_table_info('Orders (Deleted Records)') WHERE pk > 0"),
            (Rows{{"0"}}));
  EXPECT_EQ(this->Query("SELECT count(*) FROM sqlite_master WHERE tbl_name = 'Orders (Deleted Records)'"),
            (Rows{{"1"}}));
  // Made only where a deleted row was found.
  EXPECT_EQ(this->Query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
            (Rows{{"Orders"}, {"Orders (Deleted Records)"}, {"Plain"}}));
  EXPECT_EQ(this->m_log.lines,
            (Lines{u"Inserting Data into  Table \" Orders \" ",
                   u"2 deleted records of Table \" Orders \" were saved into Table \" Orders (Deleted Records) \" ",
                   u"Inserting Data into  Table \" Plain \" "}));
  EXPECT_EQ(Sqlite3Shell(this->m_output, "PRAGMA integrity_check"), "ok\n");
}

TYPED_TEST(WriterDeletedRows, HiddenDeletedRowsAreNotWritten) {
  this->AddTables();
  this->Open();
  ASSERT_TRUE(this->Save());
  EXPECT_EQ(this->Query("SELECT ID, Note FROM Orders ORDER BY rowid"), (Rows{{"1", "a"}, {"2", "b"}}));
  EXPECT_EQ(this->Query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
            (Rows{{"Orders"}, {"Plain"}}));
}

// A table of the source may carry the companion's name already: the companion is
// renamed as any table whose name is taken.
TYPED_TEST(WriterDeletedRows, ATakenNameGivesTheDeletedRowsANewOne) {
  this->AddTable(u"T (Deleted Records)", {{u"A", 4, 4}}, {{U32(5)}});
  this->AddTable(u"T", {{u"A", 4, 4}}, {{U32(1)}, {U32(2)}}, {}, {1});
  this->Open();
  this->host().m_bShowDeleted = 1;
  ASSERT_TRUE(this->Save());
  EXPECT_EQ(this->Query("SELECT A FROM \"T (Deleted Records)\""), (Rows{{"5"}}));
  EXPECT_EQ(this->Query("SELECT A FROM \"T (Deleted Records)1_\""), (Rows{{"2"}}));
  EXPECT_EQ(this->m_log.lines.back(),
            u"1 deleted records of Table \" T \" were saved into Table \" T (Deleted Records)1_ \" ");
}

// The companion is made from the same definition in the middle of the walk: the
// names its statement gives the columns are the live table's, and the rows on
// both sides of it keep every field.
TYPED_TEST(WriterDeletedRows, ColumnsOfOneNameKeepTheirValuesAroundTheCompanion) {
  this->AddTable(u"T", {{u"A", 4, 4}, {u"A", 4, 4}, {u"A", 4, 4}},
                 {{U32(1), U32(2), U32(3)}, {U32(4), U32(5), U32(6)}, {U32(7), U32(8), U32(9)}}, {}, {1});
  this->Open();
  this->host().m_bShowDeleted = 1;
  ASSERT_TRUE(this->Save());
  EXPECT_EQ(this->Query("SELECT name FROM pragma_table_info('T')"), (Rows{{"A"}, {"A_"}, {"A__"}}));
  EXPECT_EQ(this->Query("SELECT * FROM T ORDER BY rowid"), (Rows{{"1", "2", "3"}, {"7", "8", "9"}}));
  EXPECT_EQ(this->Query("SELECT * FROM \"T (Deleted Records)\""), (Rows{{"4", "5", "6"}}));
}

// The engine passes over a deleted row whose bytes are no row of the table and
// counts it; here it is told which rows those are.
template <class Generation>
struct NotARowEngine : Generation::Engine {
  MdbFieldValue* ReadRowOnPage(int row) override {
    if (notRows.count({this->m_nCurPage, row})) {
      ++this->m_nSkippedDeletedRows;
      return nullptr;
    }
    return Generation::Engine::ReadRowOnPage(row);
  }
  std::set<std::pair<int, int>> notRows;  // data page, row
};

template <class Generation>
struct WithNotARowEngine : Generation {
  using Engine = NotARowEngine<Generation>;
};

template <class Generation>
using WriterSkippedRows = WriterTest<WithNotARowEngine<Generation>>;
TYPED_TEST_SUITE(WriterSkippedRows, BothWriters);

// Each table's count starts at 0, whatever the engine counted before.
TYPED_TEST(WriterSkippedRows, DeletedRowsThatAreNoRowsAreCountedInTheLogPerTable) {
  const int first = this->AddTable(u"T", {{u"ID", 4, 4}}, {{U32(1)}, {U32(2)}, {U32(3)}}, {}, {1, 2});
  this->AddTable(u"U", {{u"ID", 4, 4}}, {{U32(4)}});
  this->Open();
  this->engine().notRows = {{first + 1, 1}, {first + 1, 2}};  // the data page right after the definition
  this->engine().m_nSkippedDeletedRows = 40;
  this->host().m_bShowDeleted = 1;
  ASSERT_TRUE(this->Save());
  EXPECT_EQ(this->Query("SELECT ID FROM T"), (Rows{{"1"}}));
  EXPECT_EQ(this->m_log.lines, (Lines{u"Inserting Data into  Table \" T \" ",
                                      u"2 deleted records of Table \" T \" were not readable and were skipped ",
                                      u"Inserting Data into  Table \" U \" "}));
}

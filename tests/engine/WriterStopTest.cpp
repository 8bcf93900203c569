// A save the user stops: the tables before the stop are whole, the log says which
// table the stop cut short and what it left out, and the new database stays sound.
#include <gtest/gtest.h>

#include "tests/engine/WriterFixture.h"

namespace {

using Lines = std::vector<std::u16string>;

template <class Generation>
using WriterStop = WriterTest<Generation>;
TYPED_TEST_SUITE(WriterStop, BothWriters);

// Sets the stop flag while the writer formats the given value (counted from 1).
template <class Generation>
struct StoppingEngine : Generation::Engine {
  std::u16string FormatFieldValue(unsigned column, MdbFieldValue* row, int page, int mode) override {
    if (++calls == stopAtCall) this->m_pFrame->m_bStop = 1;
    return Generation::Engine::FormatFieldValue(column, row, page, mode);
  }
  int calls = 0;
  int stopAtCall = -1;
};

template <class Generation>
struct WithStoppingEngine : Generation {
  using Engine = StoppingEngine<Generation>;
};

template <class Generation>
using WriterStopInARow = WriterTest<WithStoppingEngine<Generation>>;
TYPED_TEST_SUITE(WriterStopInARow, BothWriters);

}  // namespace

TYPED_TEST(WriterStop, TablesBeforeTheStopAreWholeAndTheLogSaysWhatWasLeftOut) {
  this->AddTable(u"A", {{u"X", 4, 4}}, {{U32(1)}, {U32(2)}});
  // B: a page of 100 rows, then a second page of 50.
  const int b = this->AddTable(u"B", {{u"X", 4, 4}}, std::vector<std::vector<RowBuilder::Value>>(100, {U32(7)}));
  TableLayout layout = TableLayout::Of(TypeParam::kSourceFormat == 4, {{u"X", 4, 4}});
  layout.rows.AddDataPage(this->m_synthetic, static_cast<uint32_t>(b),
                          std::vector<RowBuilder::Bytes>(50, layout.rows.Row({U32(8)})));
  this->AddTable(u"C", {{u"X", 4, 4}}, {{U32(3)}});
  this->Open();
  this->host().m_vecSelQueries = {{u"Q", u"SELECT 1"}};
  this->m_progress.StopAt(this->host(), 101);  // as B's second page starts
  ASSERT_TRUE(this->Save());

  EXPECT_EQ(this->Query("SELECT count(*) FROM A"), (Rows{{"2"}}));
  EXPECT_EQ(this->Query("SELECT count(*), min(X), max(X) FROM B"), (Rows{{"100", "7", "7"}}));
  // The next table is still made, as before; the log names it.
  EXPECT_EQ(this->Query("SELECT count(*) FROM C"), (Rows{{"0"}}));
  EXPECT_EQ(this->m_log.lines, (Lines{u"Inserting Data into  Table \" A \" ", u"Inserting Data into  Table \" B \" ",
                                      u"Saving stopped: Table \" B \" is incomplete, 100 records were saved ",
                                      u"Saving stopped: Table \" C \" was created without records ",
                                      u"Saving stopped: 1 of 3 tables were saved completely ",
                                      u"Saving stopped: 1 queries and 0 relationships were not saved "}));
  EXPECT_EQ(Sqlite3Shell(this->m_output, "PRAGMA integrity_check"), "ok\n");
}

// Half a row would read as a row whose other fields are empty.
TYPED_TEST(WriterStopInARow, ARowTheStopCutsIsLeftOut) {
  this->AddTable(u"T", {{u"A", 4, 4}, {u"B", 4, 4}}, {{U32(1), U32(2)}, {U32(3), U32(4)}, {U32(5), U32(6)}});
  this->Open();
  this->engine().stopAtCall = 3;  // the second row's first value
  ASSERT_TRUE(this->Save());
  EXPECT_EQ(this->Query("SELECT A, B FROM T"), (Rows{{"1", "2"}}));
  EXPECT_EQ(this->m_log.lines, (Lines{u"Inserting Data into  Table \" T \" ",
                                      u"Saving stopped: Table \" T \" is incomplete, 1 records were saved ",
                                      u"Saving stopped: 0 of 1 tables were saved completely "}));
  EXPECT_EQ(Sqlite3Shell(this->m_output, "PRAGMA integrity_check"), "ok\n");
}

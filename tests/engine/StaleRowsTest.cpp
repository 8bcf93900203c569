#include <gtest/gtest.h>

#include "engine/CrackedRow.h"
#include "tests/engine/ScanFixture.h"
#include "tests/support/RowBuilder.h"

// Rows on a data page that still names a table which no longer owns it read as
// deleted, flagged or not; rows of the pages it owns keep their own mark.
namespace {

// A table of one Long Integer column, Id, and the row builder for it.
template <class Generation>
class StaleRows : public ::testing::Test {
 protected:
  SyntheticFile synthetic = Generation::File();
  TdefBuilder tdef = Generation::Tdef();
  // A Long Integer, fixed at offset 0.
  std::vector<int> pages = tdef.AddColumn({.name = u"Id"}).AddTo(synthetic);
  int table = pages.front();
  RowBuilder rows = (Generation::kPageSize == 4096 ? RowBuilder::Jet4() : RowBuilder::Jet3()).Fixed(4, 4);
};
TYPED_TEST_SUITE(StaleRows, BothGenerations);

}  // namespace

TYPED_TEST(StaleRows, RowsOfAPageTheTableGaveUpReadAsDeleted) {
  auto& synthetic = this->synthetic;
  auto& tdef = this->tdef;
  auto& rows = this->rows;
  const int table = this->table;
  const int owned = rows.AddDataPage(synthetic, table, {rows.Row({RowBuilder::U32(1)}), rows.Row({RowBuilder::U32(2)})});
  const int freed = rows.AddDataPage(synthetic, table, {rows.Row({RowBuilder::U32(3)})});
  // Row 1 of the owned page is a deleted row.
  rows.MarkDeleted(synthetic, owned, 1);
  tdef.SetOwnedPagesMap(TdefBuilder::AddInlineMap(synthetic, {owned})).SetRowCount(1);
  tdef.WriteTo(synthetic, this->pages);

  OpenedFile<TypeParam> file(synthetic);
  ASSERT_NE(file.Scan(), nullptr);
  auto& engine = file.engine();
  ASSERT_TRUE(engine.LoadTableDefinition(table));

  std::vector<std::pair<int, uint8_t>> seen;  // page and deleted mark of every row
  for (int64_t n = 1; engine.SeekDataPage(table, n); ++n) {
    const int page = engine.m_nCurPage;
    for (int r = 0; r < engine.m_nPageRows && r < 2; ++r) {
      const CrackedRow values = CrackedRow::Read(engine, r);
      ASSERT_TRUE(values);
      seen.emplace_back(page, values[0].deleted);
    }
  }
  const std::vector<std::pair<int, uint8_t>> expected = {{owned, 0}, {owned, 1}, {freed, 1}};
  EXPECT_EQ(seen, expected);
}

// What lies on a data page of the table is recovered only when it is a row of the
// table, on the pages it owns as on those it gave up; anything else is passed over
// and counted.
TYPED_TEST(StaleRows, BytesOnAGivenUpPageThatAreNoRowOfTheTableAreCounted) {
  auto& synthetic = this->synthetic;
  auto& tdef = this->tdef;
  auto& rows = this->rows;
  const int table = this->table;
  const RowBuilder::Bytes garbage = {0xFF, 0x7F, 0x01, 0x02, 0x03};
  const int owned = rows.AddDataPage(synthetic, table, {rows.Row({RowBuilder::U32(1)}), garbage});
  const int freed = rows.AddDataPage(synthetic, table, {rows.Row({RowBuilder::U32(3)}), garbage});
  tdef.SetOwnedPagesMap(TdefBuilder::AddInlineMap(synthetic, {owned})).SetRowCount(1);
  tdef.WriteTo(synthetic, this->pages);

  OpenedFile<TypeParam> file(synthetic);
  ASSERT_NE(file.Scan(), nullptr);
  auto& engine = file.engine();
  ASSERT_TRUE(engine.LoadTableDefinition(table));

  std::vector<std::pair<int, int>> read;  // page and row of every row given
  for (int64_t n = 1; engine.SeekDataPage(table, n); ++n) {
    for (int r = 0; r < engine.m_nPageRows; ++r) {
      if (!CrackedRow::Read(engine, r)) continue;
      read.emplace_back(engine.m_nCurPage, r);
    }
  }
  const std::vector<std::pair<int, int>> expected = {{owned, 0}, {freed, 0}};
  EXPECT_EQ(read, expected);
  EXPECT_EQ(engine.m_nSkippedDeletedRows, 2u);
}

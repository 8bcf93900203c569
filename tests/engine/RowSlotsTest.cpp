// The slots of a data page's row directory in both generations: live rows, rows
// Access moved here (0x8000), the pointers it left in their old slots (0x4000) and
// deleted rows (both bits); and which deleted rows are recovered.
#include <gtest/gtest.h>

#include "tests/engine/RowFixture.h"
#include "tests/engine/ScanFixture.h"
#include "tests/support/RowWalk.h"
#include "tests/support/TableLayout.h"

namespace {

using Bytes = RowBuilder::Bytes;

constexpr uint16_t kMoved = 0x8000;
constexpr uint16_t kPointer = 0x4000;
constexpr uint16_t kDeleted = 0xC000;

// Long Integer, Yes/No, Currency, Text, Binary.
template <class Generation>
RowBuilder MixedColumns() {
  RowBuilder rows = Generation::Rows();
  rows.Fixed(4, 4).Fixed(1, 0).Fixed(5, 8).Variable(10).Variable(9);
  return rows;
}

Bytes Row(const RowBuilder& rows, uint32_t id, const std::string& text) {
  return rows.Row({RowBuilder::U32(id), RowBuilder::Yes(), RowBuilder::U64(id), Bytes(text.begin(), text.end()), Bytes{1}});
}

// Where a pointer slot says its row went: the row number, then the 24-bit page.
Bytes Pointer(uint8_t row, uint32_t page) {
  return {row, static_cast<uint8_t>(page), static_cast<uint8_t>(page >> 8), static_cast<uint8_t>(page >> 16)};
}

template <class Generation>
void Flag(RowFile<Generation>& f, int page, int row, uint16_t flags) {
  f.rows().SetRowEntry(f.file(), page, row, static_cast<uint16_t>(f.rows().RowEntry(f.file(), page, row) | flags));
}

template <class Generation>
class RowSlots : public ::testing::Test {};
TYPED_TEST_SUITE(RowSlots, BothRowGenerations);

}  // namespace

TYPED_TEST(RowSlots, EachKindOfSlot) {
  RowFile<TypeParam> f(MixedColumns<TypeParam>());
  const RowBuilder& rows = f.rows();
  const int page = f.AddPage({Row(rows, 1, "live"), Row(rows, 2, "moved here"), Pointer(0, 9), Row(rows, 4, "deleted"),
                              Row(rows, 5, "beyond")});
  Flag(f, page, 1, kMoved);
  Flag(f, page, 2, kPointer);
  Flag(f, page, 3, kDeleted);
  // An offset with a bit above the page's offsets is taken within the page.
  Flag(f, page, 4, static_cast<uint16_t>(TypeParam::kPageSize));
  f.Open();

  const struct {
    int row;
    bool isRow;
    uint8_t deleted;
    uint32_t id;
  } cases[] = {{0, true, 0, 1}, {1, true, 0, 2}, {2, false, 0, 0}, {3, true, 1, 4}, {4, true, 0, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    CrackedRow row = f.Read(page, c.row);
    ASSERT_EQ(static_cast<bool>(row), c.isRow);
    if (!row) continue;
    EXPECT_EQ(row[0].deleted, c.deleted);
    EXPECT_EQ(ValueBytes(row, 0), RowBuilder::U32(c.id));
  }
  EXPECT_EQ(f.engine().m_nSkippedDeletedRows, 0u) << "a pointer slot is not a deleted row";
}

// A row Access moved to another page of its table is read once, where it lies now,
// as a live row; the pointer in its old slot is no row, deleted rows shown or not.
TYPED_TEST(RowSlots, AMovedRowIsReadOnceAsALiveRow) {
  constexpr bool kJet4 = TypeParam::kPageSize == 4096;
  SyntheticFile synthetic = TypeParam::File();
  TableLayout table = TableLayout::Of(kJet4, {{u"Id", 4, 4}, {u"Name", 10, 0}});
  const std::vector<int> definition = table.tdef.SetRowCount(2).AddTo(synthetic);
  const int tdef = definition.front();
  const RowBuilder& rows = table.rows;
  auto row = [&](uint32_t id, const std::string& name) {
    return rows.Row({RowBuilder::U32(id), Bytes(name.begin(), name.end())});
  };
  const int first = rows.AddDataPage(synthetic, tdef, {row(1, "one"), Pointer(0, uint32_t(synthetic.pageCount() + 1))});
  const int second = rows.AddDataPage(synthetic, tdef, {row(2, "two, grown too long for its page"), row(3, "gone")});
  ASSERT_EQ(second, first + 1);
  rows.SetRowEntry(synthetic, first, 1, static_cast<uint16_t>(rows.RowEntry(synthetic, first, 1) | kPointer));
  rows.SetRowEntry(synthetic, second, 0, static_cast<uint16_t>(rows.RowEntry(synthetic, second, 0) | kMoved));
  rows.SetRowEntry(synthetic, second, 1, static_cast<uint16_t>(rows.RowEntry(synthetic, second, 1) | kDeleted));
  table.tdef.SetOwnedPagesMap(TdefBuilder::AddInlineMap(synthetic, {first, second})).WriteTo(synthetic, definition);
  OpenedFile<TypeParam> file(synthetic);
  ASSERT_NE(file.Scan(), nullptr);
  auto& engine = file.engine();
  ASSERT_TRUE(engine.LoadTableDefinition(tdef));

  std::vector<std::pair<std::u16string, bool>> seen;  // Id and deleted mark
  EachRow(engine, tdef, FormatPreview, [&](MdbFieldValue*, const std::vector<std::u16string>& cells, bool deleted) {
    seen.emplace_back(cells.at(0), deleted);
  });
  const std::vector<std::pair<std::u16string, bool>> expected = {{u"1", false}, {u"2", false}, {u"3", true}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(engine.m_nSkippedDeletedRows, 0u);
  // The walks count their progress by slots; the count of slots says the same.
  EXPECT_EQ(engine.CountTableRows(tdef), 4u);
}

// A deleted row is recovered only when its bytes form a row of the table: its
// column count, null bitmap and variable offsets must agree with the definition.
// Live rows are cracked whatever their bytes.
TYPED_TEST(RowSlots, DeletedRowsThatAreNotRowsOfTheTableAreSkippedAndCounted) {
  const RowBuilder table = MixedColumns<TypeParam>();
  const Bytes good = Row(table, 7, "deleted but whole");

  RowBuilder other = TypeParam::Rows();  // another table: Text, Text, Long Integer
  other.Variable(10).Variable(10).Fixed(4, 4);
  const Bytes othersRow = other.Row({Bytes{'a', 'b'}, Bytes{'c'}, RowBuilder::U32(3)});

  Bytes garbage = good;
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(0x9D * i + 0x41);
  Bytes truncated(good.begin(), good.end() - 3);
  Bytes moreColumns = good;
  moreColumns[0] = static_cast<uint8_t>(table.columnCount() + 3);
  // Written when the table had one more column, since deleted: the header's
  // maximum still counts it.
  const Bytes beforeADeletedColumn = [&] {
    RowBuilder wider = MixedColumns<TypeParam>();
    wider.Fixed(4, 4);
    return wider.Row({RowBuilder::U32(8), RowBuilder::Yes(), RowBuilder::U64(8), Bytes{'w'}, Bytes{1}, RowBuilder::U32(9)});
  }();

  const struct {
    const char* name;
    Bytes bytes;
    bool recovered;
  } cases[] = {
      {"a good deleted row", good, true},
      {"a row of another table's layout", othersRow, false},
      {"garbage bytes", garbage, false},
      {"a truncated row", truncated, false},
      {"more columns than the definition has", moreColumns, false},
      {"a row from before a column was deleted", beforeADeletedColumn, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool deleted : {true, false}) {
      RowFile<TypeParam> f(table);
      const int page = f.AddPage({Row(table, 1, "live"), c.bytes});
      if (deleted) Flag(f, page, 1, kDeleted);
      f.Open();
      if constexpr (TypeParam::kPageSize == 4096) f.engine().m_hdr4.maxColumns = table.columnCount() + 1;
      else f.engine().m_hdr3.maxColumns = table.columnCount() + 1;
      CrackedRow row = f.Read(page, 1);
      if (!deleted) {
        EXPECT_TRUE(row) << "a live row is cracked as it is";
        EXPECT_EQ(f.engine().m_nSkippedDeletedRows, 0u);
        continue;
      }
      EXPECT_EQ(static_cast<bool>(row), c.recovered);
      EXPECT_EQ(f.engine().m_nSkippedDeletedRows, c.recovered ? 0u : 1u);
      if (row) {
        EXPECT_EQ(row[0].deleted, 1);
      }
    }
  }
}

// Access leaves deleted slots without bytes (their room was given to other rows);
// they hold nothing to recover and nothing to count.
TYPED_TEST(RowSlots, ADeletedSlotWithoutBytesIsNoRowAndNotCounted) {
  RowFile<TypeParam> f(MixedColumns<TypeParam>());
  const RowBuilder& rows = f.rows();
  const int page = f.AddPage({Row(rows, 1, "one"), Row(rows, 2, "two")});
  // Slot 2 starts where slot 1 starts, slot 3 at the page end: no bytes either way.
  f.file().Put16(page, TypeParam::kPageSize == 4096 ? 12 : 8, 4);
  rows.SetRowEntry(f.file(), page, 2, static_cast<uint16_t>(rows.RowEntry(f.file(), page, 1) | kDeleted));
  rows.SetRowEntry(f.file(), page, 3, static_cast<uint16_t>(TypeParam::kPageSize | kDeleted));
  f.Open();
  EXPECT_FALSE(f.Read(page, 2));
  EXPECT_FALSE(f.Read(page, 3));
  EXPECT_EQ(f.engine().m_nSkippedDeletedRows, 0u);
  EXPECT_TRUE(f.Read(page, 1));
}

// A table whose columns all have fixed lengths stores each row as its column count,
// its fixed bytes and its null bitmap, without a variable count: a deleted row of
// it is recovered like any other, and one too short for its fixed bytes is not.
TYPED_TEST(RowSlots, RowsOfATableWithoutVariableColumns) {
  RowBuilder table = TypeParam::Rows();  // Long Integer, Currency, Integer, Single, Yes/No
  table.Fixed(4, 4).Fixed(5, 8).Fixed(3, 2).Fixed(6, 4).Fixed(1, 0);
  const auto row = [&](uint32_t id) {
    return table.Row({RowBuilder::U32(id), RowBuilder::U64(id * 10000), RowBuilder::U16(3), RowBuilder::U32(0x3F800000),
                      RowBuilder::Yes()});
  };
  const Bytes whole = row(0xFF000002);  // its last fixed byte, 0xFF, is no variable count
  const Bytes cut(whole.begin(), whole.begin() + 6);

  RowFile<TypeParam> f(table);
  const int page = f.AddPage({row(1), whole, cut});
  Flag(f, page, 1, kDeleted);
  Flag(f, page, 2, kDeleted);
  f.Open();
  const CrackedRow live = f.Read(page, 0), deleted = f.Read(page, 1);
  ASSERT_TRUE(live);
  ASSERT_TRUE(deleted);
  EXPECT_EQ(deleted[0].deleted, 1);
  EXPECT_EQ(ValueBytes(deleted, 0), RowBuilder::U32(0xFF000002));
  EXPECT_EQ(ValueBytes(deleted, 3), RowBuilder::U32(0x3F800000));
  EXPECT_EQ(deleted[4].isNull, 0) << "the Yes/No bit after the fixed bytes";
  EXPECT_FALSE(f.Read(page, 2)) << "fixed bytes reaching past the row";
  EXPECT_EQ(f.engine().m_nSkippedDeletedRows, 1u);
}

// Live rows of such a table are read wherever they lie, up to the top of a full page
// (where a last fixed byte above the row's end would be a variable count beyond it).
TYPED_TEST(RowSlots, LiveRowsOfATableWithoutVariableColumnsFillAPage) {
  RowBuilder table = TypeParam::Rows();
  table.Fixed(4, 4).Fixed(8, 8).Fixed(4, 4);
  std::vector<Bytes> rows;
  const size_t length = table.Row({RowBuilder::U32(0), RowBuilder::U64(0), RowBuilder::U32(0)}).size();
  const size_t fit = (TypeParam::kPageSize - table.RowEntryAt(0)) / (length + 2);
  for (uint32_t i = 0; i < fit; ++i) rows.push_back(table.Row({RowBuilder::U32(i), RowBuilder::U64(i), RowBuilder::U32(0xFF000000 | i)}));
  RowFile<TypeParam> f(table);
  const int page = f.AddPage(rows);
  f.Open();
  for (int r = 0; r < static_cast<int>(fit); ++r) {
    const CrackedRow read = f.Read(page, r);
    ASSERT_TRUE(read) << "row " << r;
    EXPECT_EQ(ValueBytes(read, 2), RowBuilder::U32(0xFF000000 | static_cast<uint32_t>(r)));
  }
}

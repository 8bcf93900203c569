// ReadMemoCell and ReadBinaryCell: the n-th row of a table, counted over its data
// pages, deleted rows included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/ScanFixture.h"
#include "tests/support/LvalBuilder.h"
#include "tests/support/RowBuilder.h"

namespace {

using Bytes = std::vector<uint8_t>;

TdefBuilder::Column Column(std::u16string name, uint8_t type, uint16_t number, uint16_t varIndex, bool fixed) {
  TdefBuilder::Column c;
  c.name = std::move(name);
  c.type = type;
  c.number = number;
  c.orderKey = number;
  c.varIndex = varIndex;
  c.flags = fixed ? 0x13 : 0x02;
  c.length = fixed ? 4 : 0;
  return c;
}

// A table of Id (Long Integer), Notes (Memo) and Pic (OLE Object) whose rows lie on
// two data pages: rows 0 and 1 (row 1 deleted) on the first, rows 2 and 3 (row 3
// cannot be cracked) on the second.
template <class Generation>
class CellTable {
 public:
  static constexpr bool kJet4 = Generation::kPageSize == 4096;
  static Bytes Text(std::u16string_view text) {
    return kJet4 ? LvalBuilder::Utf16(text) : Bytes(text.begin(), text.end());
  }

  CellTable() : m_synthetic(Generation::File()) {
    TdefBuilder tdef = Generation::Tdef();
    tdef.AddColumn(Column(u"Id", 4, 0, 0, true));
    tdef.AddColumn(Column(u"Notes", 12, 1, 0, false));
    tdef.AddColumn(Column(u"Pic", 11, 2, 1, false));
    m_tdef = tdef.AddTo(m_synthetic).front();

    RowBuilder rows = kJet4 ? RowBuilder::Jet4() : RowBuilder::Jet3();
    rows.Fixed(4, 4).Variable(12).Variable(11);
    LvalBuilder lval(m_synthetic);
    const Bytes memoChain = lval.Chain({Text(u"chained "), Text(u"memo")});
    const Bytes oneRow = lval.OneRow(m_oneRow);
    const Bytes oleChain = lval.Chain({m_oleFirst, m_oleLast});

    Bytes row0 = rows.Row({RowBuilder::U32(1), LvalBuilder::Inline(Text(u"first")), LvalBuilder::Inline({1, 2, 3})});
    Bytes row1 = rows.Row({RowBuilder::U32(2), LvalBuilder::Inline({}), oneRow});
    Bytes row2 = rows.Row({RowBuilder::U32(3), memoChain, oleChain});
    Bytes row3 = rows.Row({RowBuilder::U32(4), LvalBuilder::Inline(Text(u"lost")), LvalBuilder::Inline({9})});
    int first = rows.AddDataPage(m_synthetic, uint32_t(m_tdef), {row0, row1});
    int second = rows.AddDataPage(m_synthetic, uint32_t(m_tdef), {row2, row3});
    rows.MarkDeleted(m_synthetic, first, 1);
    if (kJet4) {
      rows.SetRowEntry(m_synthetic, second, 1, 0x0FFF);  // starts past the last place a row can start
    } else {
      m_synthetic.Put8(second, rows.RowEntry(m_synthetic, second, 1), 0);  // a column count of 0
    }

    m_file = std::make_unique<OpenedFile<Generation>>(m_synthetic);
    m_file->Scan();
    EXPECT_TRUE(engine().LoadTableDefinition(m_tdef));
  }

  typename Generation::Engine& engine() { return m_file->engine(); }
  int tdef() const { return m_tdef; }
  Bytes OleChainBytes() const {
    Bytes all = m_oleFirst;
    all.insert(all.end(), m_oleLast.begin(), m_oleLast.end());
    return all;
  }
  const Bytes& OneRowBytes() const { return m_oneRow; }

 private:
  SyntheticFile m_synthetic;
  Bytes m_oneRow = LvalBuilder::Pattern(200, 40);
  Bytes m_oleFirst = LvalBuilder::Pattern(Generation::kPageSize == 4096 ? 4072 : 2032, 1);
  Bytes m_oleLast = LvalBuilder::Pattern(77, 99);
  int m_tdef = 0;
  std::unique_ptr<OpenedFile<Generation>> m_file;
};

Bytes BlobBytes(MdbParent& engine, MdbBlob blob) {
  Bytes out = blob.data ? Bytes(blob.data, blob.data + blob.length) : Bytes();
  engine.FreeBuffer(blob.data);
  return out;
}

template <class Generation>
class LongValueCell : public ::testing::Test {};
TYPED_TEST_SUITE(LongValueCell, BothGenerations);

}  // namespace

TYPED_TEST(LongValueCell, MemoCellsByRowOrdinal) {
  CellTable<TypeParam> table;
  auto& engine = table.engine();
  const struct {
    int row;
    std::u16string text;
  } cases[] = {
      {0, u"first"},
      {1, u""},  // deleted, and counted like any other row
      {2, u"chained memo"},
      {3, u""},  // a row that cannot be cracked has no value to read
      {4, u"Rowexceeded"},
      {40, u"Rowexceeded"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine.ReadMemoCell(table.tdef(), c.row, 1), c.text) << "row " << c.row;
}

TYPED_TEST(LongValueCell, BinaryCellsByRowOrdinal) {
  CellTable<TypeParam> table;
  auto& engine = table.engine();
  EXPECT_EQ(BlobBytes(engine, engine.ReadBinaryCell(table.tdef(), 0, 2, u"")), (Bytes{1, 2, 3}));
  EXPECT_EQ(BlobBytes(engine, engine.ReadBinaryCell(table.tdef(), 1, 2, u"")), table.OneRowBytes());
  EXPECT_EQ(BlobBytes(engine, engine.ReadBinaryCell(table.tdef(), 2, 2, u"")), table.OleChainBytes());
  for (int row : {3, 4, 40}) {
    MdbBlob blob = engine.ReadBinaryCell(table.tdef(), row, 2, u"");
    EXPECT_EQ(blob.length, 0) << "row " << row;
    EXPECT_EQ(blob.data, nullptr) << "row " << row;
  }
}

TYPED_TEST(LongValueCell, ColumnsOutsideTheRowGiveNothing) {
  CellTable<TypeParam> table;
  auto& engine = table.engine();
  EXPECT_EQ(engine.ReadMemoCell(table.tdef(), 0, 3), u"");
  EXPECT_EQ(engine.ReadMemoCell(table.tdef(), 0, -1), u"");
  EXPECT_EQ(engine.ReadBinaryCell(table.tdef(), 0, 3, u"").data, nullptr);
}

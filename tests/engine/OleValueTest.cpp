// OLE Object values gathered into one buffer for the new-database writer: the
// delivered bytes are data[offset] .. data[length - 1].
#include "tests/engine/LongValueFixture.h"

namespace {

template <class Engine>
class OleValue : public LongValueTest<Engine> {};
TYPED_TEST_SUITE(OleValue, BothEngines, EngineNames);

using Jet4OleValue = LongValueTest<Mdb_Info>;
using Jet3OleValue = LongValueTest<Mdb3_Info>;

}  // namespace

TYPED_TEST(OleValue, InlineValueIsDeliveredExactly) {
  SyntheticFile f = TestFixture::NewFile();
  int data = f.AddPage(1);
  std::vector<uint8_t> bytes = LvalBuilder::Pattern(10, 0xF0);
  f.PutBytes(data, TestFixture::kAt, LvalBuilder::Inline(bytes));
  EXPECT_EQ(this->ReadOle(f, data), bytes);
  EXPECT_EQ(this->value().offset, 0);
  EXPECT_EQ(this->value().length, 10);
}

TYPED_TEST(OleValue, ValuesThatCannotBeReadAreGivenUp) {
  const unsigned page = TestFixture::kPage;
  struct Case {
    const char* name;
    std::vector<uint8_t> header;
    int dataPageShift;  // added to the data page number passed to the reader
  } cases[] = {
      {"empty inline", LvalBuilder::Inline({}), 0},
      {"empty chain", LvalBuilder::Header(0, 0, 0, 2), 0},
      {"inline past the page end", LvalBuilder::Header(uint16_t(page - TestFixture::kAt - 11), 0x8000, 0, 0), 0},
      {"data page unreadable", LvalBuilder::Inline({1, 2, 3}), 40},
      {"chain page 0", LvalBuilder::Header(100, 0x0001, 0, 0), 0},
      {"chain page past the count", LvalBuilder::Header(100, 0, 0, 99), 0},
      {"one-row page past the count", LvalBuilder::Header(100, 0x4000, 0, 99), 0},
  };
  for (const Case& c : cases) {
    SyntheticFile f = TestFixture::NewFile();
    int data = f.AddPage(1);
    f.PutBytes(data, TestFixture::kAt, c.header);
    LongValueReader<TypeParam> reader;
    auto& engine = reader.Open(f, TestFixture::kOle);
    reader.m_row[0].data = static_cast<uint8_t*>(AllocEngineBuffer(12));  // the row's copy of the header
    engine.ReadOleValue(0, reader.m_row, data + c.dataPageShift);
    EXPECT_EQ(reader.value().data, nullptr) << c.name;
    EXPECT_EQ(reader.value().length, 0) << c.name;
    EXPECT_EQ(reader.value().offset, 0) << c.name;
  }
}

TYPED_TEST(OleValue, ChainsOfOneToThreePagesAreJoinedExactly) {
  for (size_t n = 1; n <= 3; ++n) {
    SyntheticFile f = TestFixture::NewFile();
    int data = f.AddPage(1);
    LvalBuilder lval(f);
    std::vector<std::vector<uint8_t>> pieces;
    std::vector<uint8_t> whole;
    for (size_t i = 0; i < n; ++i) {
      // Every page but the last is full, as in the files the database engine writes.
      size_t size = i + 1 < n ? lval.fullChainData() : 100 + i;
      pieces.push_back(LvalBuilder::Pattern(size, static_cast<uint8_t>(17 * i + 1)));
      whole.insert(whole.end(), pieces.back().begin(), pieces.back().end());
    }
    int first = lval.AddChain(pieces);
    f.PutBytes(data, TestFixture::kAt, LvalBuilder::Header(static_cast<uint16_t>(whole.size()), 0, 0, first));
    LongValueReader<TypeParam> reader;
    EXPECT_EQ(reader.ReadOle(f, data), whole) << n << " pages";
    // A full first page has its data after its link; a lone page after its own row's link.
    int offset = n > 1 ? int(lval.fullChainRow() + 4) : int(TestFixture::kPage - 100);
    EXPECT_EQ(reader.value().offset, offset) << n << " pages";
  }
}

TYPED_TEST(OleValue, TwoPagesLinkingToEachOtherAreCopiedUntilThePageCountBound) {
  SyntheticFile f = TestFixture::NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  std::vector<uint8_t> a = LvalBuilder::Pattern(lval.fullChainData(), 1);
  std::vector<uint8_t> b = LvalBuilder::Pattern(lval.fullChainData(), 101);
  int pa = lval.AddChainPage(a, 0);
  int pb = lval.AddChainPage(b, pa);
  lval.Link(pa, pb);
  f.PutBytes(data, TestFixture::kAt, LvalBuilder::Header(1, 0, 0, pa));
  // Pages 0 to 3: the first segment and then one per step until the steps exceed 4.
  std::vector<uint8_t> want = TestFixture::Join({a, b, a, b, a});
  std::vector<uint8_t> got = this->ReadOle(f, data);
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want);
}

TYPED_TEST(OleValue, GatheringNeedsTheGatherBuffer) {
  SyntheticFile f = TestFixture::NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  int first = lval.AddChain({LvalBuilder::Pattern(lval.fullChainData(), 1), LvalBuilder::Pattern(50, 2)});
  f.PutBytes(data, TestFixture::kAt, LvalBuilder::Header(1, 0, 0, first));
  auto& engine = this->Open(f, TestFixture::kOle);
  engine.m_pLvalCursor = nullptr;
  EXPECT_EQ(engine.CopyLvalChain(this->m_row, 0, 0, first, 0), -1);
  EXPECT_FALSE(engine.CopyLvalSegment(this->m_row, 0, 0, first + 1, 0));

  // A cursor at the end of the value's buffer has no room left.
  this->m_row[0].data = static_cast<uint8_t*>(AllocEngineBuffer(64));
  this->m_row[0].length = 64;
  engine.m_pLvalCursor = this->m_row[0].data + 64;
  EXPECT_FALSE(engine.CopyLvalSegment(this->m_row, 0, 0, first + 1, 0));
  engine.m_pLvalCursor = this->m_row[0].data;
  EXPECT_TRUE(engine.CopyLvalSegment(this->m_row, 0, 0, first + 1, 0));
  EXPECT_EQ(engine.m_pLvalCursor, this->m_row[0].data + 50);
}

TEST_F(Jet4OleValue, OneRowDeliversTheHeaderLengthFromTheRowStart) {
  SyntheticFile f = NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  std::vector<uint8_t> bytes = LvalBuilder::Pattern(500, 3);
  int page = lval.AddRowsPage({LvalBuilder::Pattern(40, 0x80), bytes});
  f.PutBytes(data, kAt, LvalBuilder::Header(500, 0x4000, 1, page));
  EXPECT_EQ(ReadOle(f, data), bytes);
  EXPECT_EQ(value().offset, int(kPage - 540));
  EXPECT_EQ(value().length, int(kPage - 40));
}

TEST_F(Jet4OleValue, OneRowReachingPastThePageIsGivenUp) {
  SyntheticFile f = NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  int page = lval.AddRowsPage({LvalBuilder::Pattern(1096, 0)});  // starts at 3000
  f.PutBytes(data, kAt, LvalBuilder::Header(2000, 0x4000, 0, page));
  EXPECT_TRUE(ReadOle(f, data).empty());
  EXPECT_EQ(value().data, nullptr);
}

// The entry before a row that reaches the page end holds 0x1000 under its flag bits.
TEST_F(Jet4OleValue, AChainRowAfterAFlaggedEntryIsGathered) {
  SyntheticFile f = NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  std::vector<uint8_t> bytes = LvalBuilder::Pattern(300, 7);
  int page = lval.AddRowsPage({{}, Join({{0, 0, 0, 0}, bytes})});
  lval.SetRowEntry(page, 0, static_cast<uint16_t>(0xC000 | kPage));
  f.PutBytes(data, kAt, LvalBuilder::Header(300, 0, 1, page));
  EXPECT_EQ(ReadOle(f, data), bytes);
}

// The chain is counted before it is gathered: 8 bytes plus one page per step.
TEST_F(Jet4OleValue, ChainsCountingPast50000000BytesAreGivenUp) {
  SyntheticFile f = NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  int pa = lval.AddChainPage(LvalBuilder::Pattern(lval.fullChainData(), 1), 0);
  int pb = lval.AddChainPage(LvalBuilder::Pattern(lval.fullChainData(), 2), pa);
  lval.Link(pa, pb);
  f.PutBytes(data, kAt, LvalBuilder::Header(1, 0, 0, pa));

  // A loop is counted until the steps exceed the page count: page count + 1 pages.
  ReadOle(f, data, 12206);  // 8 + 12,207 × 4096 = 49,999,880
  ASSERT_NE(value().data, nullptr);
  EXPECT_EQ(value().length - value().offset, 12207 * int(lval.fullChainData()));

  LongValueReader<Mdb_Info> larger;
  larger.ReadOle(f, data, 12207);  // 8 + 12,208 × 4096 = 50,003,976
  EXPECT_EQ(larger.value().data, nullptr);
  EXPECT_EQ(larger.value().length, 0);
}

TEST_F(Jet3OleValue, OneRowTakesItsLengthFromTheRowDirectory) {
  SyntheticFile f = NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  std::vector<uint8_t> bytes = LvalBuilder::Pattern(300, 9);
  int page = lval.AddRowsPage({bytes});
  f.PutBytes(data, kAt, LvalBuilder::Header(5, 0x4000, 0, page));
  EXPECT_EQ(ReadOle(f, data), bytes);
  EXPECT_EQ(value().offset, int(kPage - 300));
}

TEST_F(Jet3OleValue, OneRowWithoutBytesIsEmpty) {
  SyntheticFile f = NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  int page = lval.AddRowsPage({LvalBuilder::Pattern(10, 0), {}});
  f.PutBytes(data, kAt, LvalBuilder::Header(5, 0x4000, 1, page));
  EXPECT_TRUE(ReadOle(f, data).empty());
  EXPECT_EQ(value().data, nullptr);
}

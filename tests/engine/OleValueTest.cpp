// OLE Object values gathered into one buffer for the new-database writer: the
// delivered bytes are data[offset] .. data[length - 1], exactly as many as the
// value's header says when the rows hold them.
#include "platform/core/WideText.h"
#include "tests/engine/LongValueFixture.h"

namespace {

template <class Engine>
class OleValue : public LongValueTest<Engine> {};
TYPED_TEST_SUITE(OleValue, BothEngines, EngineNames);

using Jet4OleValue = LongValueTest<Mdb_Info>;
using Bytes = std::vector<uint8_t>;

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
      {"first row unreadable", LvalBuilder::Header(100, 0, 7, 1), 0},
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

// Chains of one to three pages, full pages first as Access writes them, and values
// whose rows share their pages with other values' rows: each gives exactly its bytes.
TYPED_TEST(OleValue, ChainsAreJoinedExactly) {
  for (size_t n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    SyntheticFile f = TestFixture::NewFile();
    int data = f.AddPage(1);
    LvalBuilder lval(f);
    std::vector<Bytes> pieces;
    Bytes whole;
    for (size_t i = 0; i < n; ++i) {
      size_t size = i + 1 < n ? lval.fullChainData() : 100 + i;
      pieces.push_back(LvalBuilder::Pattern(size, static_cast<uint8_t>(17 * i + 1)));
      whole.insert(whole.end(), pieces.back().begin(), pieces.back().end());
    }
    f.PutBytes(data, TestFixture::kAt, lval.Chain(pieces));
    lval.OneRow(LvalBuilder::Pattern(300, 0xAA));  // the next value's row after the last segment
    LongValueReader<TypeParam> reader;
    EXPECT_EQ(reader.ReadOle(f, data), whole);
    EXPECT_EQ(reader.value().offset, 0);
    EXPECT_TRUE(reader.logLines().empty());
  }
}

// Several pictures on shared pages: one chain's rows, the link in each row, lead
// through pages that hold other values' rows too.
TYPED_TEST(OleValue, ValuesSharingTheirPagesEachGiveTheirOwnBytes) {
  SyntheticFile f = TestFixture::NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  const size_t third = lval.fullChainData() / 3;
  std::vector<Bytes> values[3];
  Bytes headers[3];
  for (int v = 0; v < 3; ++v) {
    for (int s = 0; s < 3; ++s) values[v].push_back(LvalBuilder::Pattern(third - 8 * v - s, static_cast<uint8_t>(40 * v + s)));
  }
  // Segments interleaved: each page holds one segment of each value.
  std::vector<std::vector<LvalBuilder::Ref>> rows(3);
  for (int s = 0; s < 3; ++s) {
    lval.NewPage();
    for (int v = 0; v < 3; ++v) {
      Bytes row(4, 0);
      row.insert(row.end(), values[v][s].begin(), values[v][s].end());
      rows[v].push_back(lval.AddRow(row));
    }
  }
  for (int v = 0; v < 3; ++v) {
    uint32_t length = 0;
    for (const Bytes& segment : values[v]) length += static_cast<uint32_t>(segment.size());
    for (int s = 0; s < 2; ++s) lval.SetLink(rows[v][s], rows[v][s + 1]);
    headers[v] = LvalBuilder::Header(length, 0, rows[v][0]);
  }
  for (int v = 0; v < 3; ++v) {
    SCOPED_TRACE(v);
    f.PutBytes(data, TestFixture::kAt, headers[v]);
    LongValueReader<TypeParam> reader;
    EXPECT_EQ(reader.ReadOle(f, data), TestFixture::Join({values[v][0], values[v][1], values[v][2]}));
  }
}

// The header's length decides where the value ends: a shorter header ends it inside
// a segment; rows that hold less give what they hold, and the log says so once.
TYPED_TEST(OleValue, TheHeaderLengthEndsTheValue) {
  SyntheticFile f = TestFixture::NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  const Bytes a = LvalBuilder::Pattern(lval.fullChainData(), 1), b = LvalBuilder::Pattern(500, 77);
  lval.Chain({a, b});
  const Bytes whole = TestFixture::Join({a, b});
  const struct {
    uint32_t length;
    size_t delivered;
    size_t logLines;
  } cases[] = {{static_cast<uint32_t>(whole.size()), whole.size(), 0},
               {static_cast<uint32_t>(a.size() + 10), a.size() + 10, 0},
               {7, 7, 0},
               {static_cast<uint32_t>(whole.size() + 70000), whole.size(), 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    f.PutBytes(data, TestFixture::kAt, LvalBuilder::Header(c.length, 0, lval.lastChain().front()));
    LongValueReader<TypeParam> reader;
    EXPECT_EQ(reader.ReadOle(f, data), Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(c.delivered)));
    EXPECT_EQ(reader.logLines().size(), c.logLines);
  }
}

TYPED_TEST(OleValue, OneRowDeliversTheHeaderLength) {
  SyntheticFile f = TestFixture::NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  std::vector<uint8_t> bytes = LvalBuilder::Pattern(500, 3);
  lval.OneRow(LvalBuilder::Pattern(40, 0x80));
  Bytes header = lval.OneRow(bytes);
  f.PutBytes(data, TestFixture::kAt, header);
  EXPECT_EQ(this->ReadOle(f, data), bytes);
  EXPECT_EQ(this->value().offset, 0);
  EXPECT_EQ(this->value().length, 500);

  // A header shorter than the row ends the value inside it.
  header[0] = 5;
  header[1] = 0;
  f.PutBytes(data, TestFixture::kAt, header);
  EXPECT_EQ(this->ReadOle(f, data), Bytes(bytes.begin(), bytes.begin() + 5));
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
  // The chain fills the room the buffer has left, and no more.
  engine.m_pLvalCursor = this->m_row[0].data + 4;
  EXPECT_EQ(engine.CopyLvalChain(this->m_row, 0, 0, first, 0), 4);
  EXPECT_EQ(engine.m_pLvalCursor, this->m_row[0].data + 64);
  EXPECT_EQ(this->m_row[0].data[4], 1);
}

TEST_F(Jet4OleValue, OneRowReachingPastThePageIsCut) {
  SyntheticFile f = NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  int page = lval.AddRowsPage({LvalBuilder::Pattern(1096, 0)});  // starts at 3000
  f.PutBytes(data, kAt, LvalBuilder::Header(2000, 0x4000, 0, page));
  EXPECT_EQ(ReadOle(f, data), LvalBuilder::Pattern(1096, 0));
  EXPECT_EQ(logLines().size(), 1u);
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

// However long a value is, it is kept when the file holds its chain: here one of
// more than 50,000,000 bytes.
TEST_F(Jet4OleValue, AValueIsKeptWhateverItsLength) {
  SyntheticFile f = NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  std::vector<Bytes> pieces;
  Bytes whole;
  while (whole.size() <= 50'000'000) {
    pieces.push_back(LvalBuilder::Pattern(lval.fullChainData(), static_cast<uint8_t>(pieces.size())));
    whole.insert(whole.end(), pieces.back().begin(), pieces.back().end());
  }
  f.PutBytes(data, kAt, lval.Chain(pieces));
  EXPECT_TRUE(ReadOle(f, data) == whole);
  EXPECT_EQ(value().length, static_cast<int32_t>(whole.size()));
  EXPECT_TRUE(logLines().empty());
}

// A header that claims more than its chain holds gives what the chain holds, and the
// log says so; a value whose bytes do not lie where its header puts them is named.
TYPED_TEST(OleValue, AValueThatCannotBeKeptWholeIsNamedInTheLog) {
  SyntheticFile f = TestFixture::NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  lval.Chain({LvalBuilder::Pattern(100, 1)});
  f.PutBytes(data, TestFixture::kAt, LvalBuilder::Header(uint32_t{50'000'001}, 0, lval.lastChain().front()));
  EXPECT_EQ(this->ReadOle(f, data), LvalBuilder::Pattern(100, 1));
  ASSERT_EQ(this->logLines().size(), 1u);
  EXPECT_NE(this->logLines()[0].find(u"100 of 50000001 bytes"), std::u16string::npos);

  LongValueReader<TypeParam> pastThePage;
  const uint16_t tooLong = static_cast<uint16_t>(TestFixture::kPage - TestFixture::kAt - 11);
  f.PutBytes(data, TestFixture::kAt, LvalBuilder::Header(tooLong, 0x8000, 0, 0));
  EXPECT_TRUE(pastThePage.ReadOle(f, data).empty());
  ASSERT_EQ(pastThePage.logLines().size(), 1u);
  EXPECT_NE(pastThePage.logLines()[0].find(u"0 of " + text::Number(tooLong) + u" bytes"), std::u16string::npos);
}

// Memo values: inline, in one long-value row, and on chains of long-value pages.
#include "tests/engine/LongValueFixture.h"

namespace {

template <class Engine>
class MemoValue : public LongValueTest<Engine> {};
TYPED_TEST_SUITE(MemoValue, BothEngines, EngineNames);

}  // namespace

TYPED_TEST(MemoValue, InlineValues) {
  const unsigned page = TestFixture::kPage;
  struct Case {
    const char* name;
    std::vector<uint8_t> stored;
    std::u16string text;
  } cases[] = {
      {"text", LvalBuilder::Inline(TestFixture::Ascii("inline text")), u"inline text"},
      {"empty", LvalBuilder::Inline({}), u""},
      {"reaching the page end", LvalBuilder::Header(static_cast<uint16_t>(page - TestFixture::kAt - 12), 0x8000, 0, 0),
       std::u16string(page - TestFixture::kAt - 12, u'\0')},
      {"past the page end", LvalBuilder::Header(static_cast<uint16_t>(page - TestFixture::kAt - 11), 0x8000, 0, 0),
       u""},
  };
  for (const Case& c : cases) {
    SyntheticFile f = TestFixture::NewFile();
    int data = f.AddPage(1);
    f.PutBytes(data, TestFixture::kAt, c.stored);
    EXPECT_EQ(this->ReadMemo(f, data), c.text) << c.name;
    EXPECT_EQ(this->value().data, nullptr) << c.name << ": the inline copy is released";
  }
}

TYPED_TEST(MemoValue, InlineFlagsWithAPageAreReadAsAChain) {
  SyntheticFile f = TestFixture::NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  int first = lval.AddChain({TestFixture::Ascii("on a page")});
  f.PutBytes(data, TestFixture::kAt, LvalBuilder::Header(9, 0x8000, 0, first));
  EXPECT_EQ(this->ReadMemo(f, data), u"on a page");
}

TYPED_TEST(MemoValue, OneRowIsReadWholeWithoutALink) {
  SyntheticFile f = TestFixture::NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  int page = lval.AddRowsPage({TestFixture::Ascii("row zero"), TestFixture::Ascii("ABCDwhole row one")});
  f.PutBytes(data, TestFixture::kAt, LvalBuilder::Header(17, 0x4000, 1, page));
  EXPECT_EQ(this->ReadMemo(f, data), u"ABCDwhole row one");
  ASSERT_NE(this->value().data, nullptr) << "the segment stays with the value for its caller to release";
  EXPECT_EQ(this->value().length, 17);
}

TYPED_TEST(MemoValue, ChainsOfOneToThreePagesSkipEachRowLink) {
  const std::vector<std::vector<uint8_t>> pieces = {TestFixture::Ascii("one-"), TestFixture::Ascii("two-"),
                                                    TestFixture::Ascii("three")};
  const std::u16string want[] = {u"one-", u"one-two-", u"one-two-three"};
  for (size_t n = 1; n <= 3; ++n) {
    SyntheticFile f = TestFixture::NewFile();
    int data = f.AddPage(1);
    LvalBuilder lval(f);
    int first = lval.AddChain(std::vector<std::vector<uint8_t>>(pieces.begin(), pieces.begin() + n));
    f.PutBytes(data, TestFixture::kAt, LvalBuilder::Header(13, 0, 0, first));
    EXPECT_EQ(this->ReadMemo(f, data), want[n - 1]) << n << " pages";
  }
}

TYPED_TEST(MemoValue, FullChainPagesAreReadWhole) {
  SyntheticFile f = TestFixture::NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  std::vector<uint8_t> full = LvalBuilder::Pattern(lval.fullChainData(), 'a');
  for (uint8_t& b : full) b = static_cast<uint8_t>('a' + b % 26);
  int first = lval.AddChain({full, TestFixture::Ascii("tail")});
  f.PutBytes(data, TestFixture::kAt, LvalBuilder::Header(0, 0, 0, first));
  std::u16string text = this->ReadMemo(f, data);
  EXPECT_EQ(text, std::u16string(full.begin(), full.end()) + u"tail");
}

TYPED_TEST(MemoValue, LoopingChainsEndAtTheFirstPageSeenAgain) {
  struct Case {
    const char* name;
    std::vector<int> links;  // next page of chain page i, as an index into the chain
    std::u16string text;
  } cases[] = {
      {"page linking to itself", {0}, u"A"},
      {"second page linking back", {1, 0}, u"A"},
      {"third page linking back", {1, 2, 0}, u"A"},
      {"third page linking to the second", {1, 2, 1}, u"A"},
      {"four pages, the last linking back", {1, 2, 3, 0}, u"AB"},
  };
  for (const Case& c : cases) {
    SyntheticFile f = TestFixture::NewFile();
    int data = f.AddPage(1);
    LvalBuilder lval(f);
    std::vector<int> pages;
    for (size_t i = 0; i < c.links.size(); ++i) pages.push_back(lval.AddChainPage({uint8_t('A' + i)}, 0));
    for (size_t i = 0; i < c.links.size(); ++i) lval.Link(pages[i], pages[c.links[i]]);
    f.PutBytes(data, TestFixture::kAt, LvalBuilder::Header(1, 0, 0, pages[0]));
    EXPECT_EQ(this->ReadMemo(f, data), c.text) << c.name;
  }
}

TYPED_TEST(MemoValue, BrokenPagesAndRowsEndTheText) {
  struct Case {
    const char* name;
    // Damage done to the second of three chain pages.
    void (*damage)(SyntheticFile& f, LvalBuilder& lval, int page);
    std::u16string text;
  } cases[] = {
      {"intact", [](SyntheticFile&, LvalBuilder&, int) {}, u"one-two-three"},
      {"row start 0", [](SyntheticFile&, LvalBuilder& lval, int page) { lval.SetRowEntry(page, 0, 0); }, u"one-"},
      {"data start beyond the row end",
       [](SyntheticFile& f, LvalBuilder& lval, int page) { lval.SetRowEntry(page, 0, uint16_t(f.pageSize() - 1)); },
       u"one-"},
      {"no bytes after the link",
       [](SyntheticFile& f, LvalBuilder& lval, int page) { lval.SetRowEntry(page, 0, uint16_t(f.pageSize() - 4)); },
       u"one-"},
  };
  for (const Case& c : cases) {
    SyntheticFile f = TestFixture::NewFile();
    int data = f.AddPage(1);
    LvalBuilder lval(f);
    int first = lval.AddChain({TestFixture::Ascii("one-"), TestFixture::Ascii("two-"), TestFixture::Ascii("three")});
    c.damage(f, lval, first + 1);
    f.PutBytes(data, TestFixture::kAt, LvalBuilder::Header(13, 0, 0, first));
    EXPECT_EQ(this->ReadMemo(f, data), c.text) << c.name;
  }
}

TYPED_TEST(MemoValue, AHeaderNamingAPagePastTheCountGivesNothing) {
  SyntheticFile f = TestFixture::NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  lval.AddChain({TestFixture::Ascii("one-"), TestFixture::Ascii("two")});
  f.PutBytes(data, TestFixture::kAt, LvalBuilder::Header(7, 0, 0, uint32_t(f.pageCount() + 1)));
  EXPECT_EQ(this->ReadMemo(f, data), u"");
  EXPECT_EQ(this->value().data, nullptr);
}

TYPED_TEST(MemoValue, AChainLinkingPastThePageCountKeepsWhatWasRead) {
  SyntheticFile f = TestFixture::NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  int only = lval.AddChainPage(TestFixture::Ascii("one-"), 0);
  lval.Link(only, only + 5);
  f.PutBytes(data, TestFixture::kAt, LvalBuilder::Header(7, 0, 0, uint32_t(only)));
  EXPECT_EQ(this->ReadMemo(f, data), u"one-");
}

TYPED_TEST(MemoValue, ASegmentIsReadOnlyWhenItsDataBeginsInsideTheFile) {
  SyntheticFile f = TestFixture::NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  int page = lval.AddChainPage(TestFixture::Ascii("end"), 0);  // the last bytes of the file
  f.PutBytes(data, TestFixture::kAt, LvalBuilder::Header(3, 0, 0, uint32_t(page)));
  const uint64_t dataStart = uint64_t(page) * TestFixture::kPage + TestFixture::kPage - 3;

  auto& engine = this->Open(f, TestFixture::kMemo);
  EXPECT_EQ(engine.m_nFileLength, dataStart + 3);
  EXPECT_EQ(engine.ReadMemoValue(0, this->m_row, data), u"end");
  engine.m_nFileLength = dataStart + 1;
  EXPECT_EQ(engine.ReadMemoValue(0, this->m_row, data), u"end");
  engine.m_nFileLength = dataStart;
  EXPECT_EQ(engine.ReadMemoValue(0, this->m_row, data), u"");
}

// A row that reaches the end of the page is ended by an entry holding the page size
// itself with flag bits above it; those entries must not read as an end of 0.
TYPED_TEST(MemoValue, ARowEndingAtThePageEndAfterAFlaggedEntryIsRead) {
  for (uint16_t flags : {0x0000, 0x4000, 0xC000}) {
    SyntheticFile f = TestFixture::NewFile();
    int data = f.AddPage(1);
    LvalBuilder lval(f);
    int page = lval.AddRowsPage({{}, TestFixture::Ascii("after an empty row")});
    lval.SetRowEntry(page, 0, static_cast<uint16_t>(flags | TestFixture::kPage));
    f.PutBytes(data, TestFixture::kAt, LvalBuilder::Header(18, 0x4000, 1, page));
    EXPECT_EQ(this->ReadMemo(f, data), u"after an empty row") << std::hex << flags;
  }
}

TYPED_TEST(MemoValue, AChainRowAfterAFlaggedEntryIsRead) {
  SyntheticFile f = TestFixture::NewFile();
  int data = f.AddPage(1);
  LvalBuilder lval(f);
  std::vector<uint8_t> row = TestFixture::Join({{0, 0, 0, 0}, TestFixture::Ascii("chain row one")});
  int page = lval.AddRowsPage({{}, row});
  lval.SetRowEntry(page, 0, static_cast<uint16_t>(0xC000 | TestFixture::kPage));
  f.PutBytes(data, TestFixture::kAt, LvalBuilder::Header(13, 0, 1, page));
  EXPECT_EQ(this->ReadMemo(f, data), u"chain row one");
}

TYPED_TEST(MemoValue, UnreadableDataPageOrMissingColumnGivesNothing) {
  SyntheticFile f = TestFixture::NewFile();
  int data = f.AddPage(1);
  f.PutBytes(data, TestFixture::kAt, LvalBuilder::Inline(TestFixture::Ascii("x")));
  auto& engine = this->Open(f, TestFixture::kMemo);
  EXPECT_EQ(engine.ReadMemoValue(0, this->m_row, 0), u"");
  EXPECT_EQ(engine.ReadMemoValue(0, this->m_row, data + 7), u"");
  EXPECT_EQ(engine.ReadMemoValue(1, this->m_row, data), u"");
  EXPECT_EQ(engine.ReadMemoValue(-1, this->m_row, data), u"");
  EXPECT_EQ(engine.ReadMemoValue(0, nullptr, data), u"");
  this->m_row[0].offset = static_cast<int32_t>(TestFixture::kPage - 4);  // header cut by the page end
  EXPECT_EQ(engine.ReadMemoValue(0, this->m_row, data), u"");
  this->m_row[0].offset = TestFixture::kAt;
  EXPECT_EQ(engine.ReadMemoValue(0, this->m_row, data), u"x");
}

TYPED_TEST(MemoValue, NextPageKeepsTheHighBitsAndReadsTheField) {
  SyntheticFile f = TestFixture::NewFile();
  LvalBuilder lval(f);
  int a = lval.AddChainPage(TestFixture::Ascii("a"), 0);
  int b = lval.AddChainPage(TestFixture::Ascii("b"), 0);
  lval.Link(a, b);
  f.Put8(a, lval.nextPageField() + 2, 0x7F);  // the third byte is not part of the number
  auto& engine = this->Open(f, TestFixture::kMemo);
  EXPECT_EQ(engine.GetNextLvalPage(a), b);
  EXPECT_EQ(engine.GetNextLvalPage(b), 0);
  EXPECT_EQ(engine.GetNextLvalPage(0), 0);
  EXPECT_EQ(engine.GetNextLvalPage(f.pageCount() + 1), 0);
}

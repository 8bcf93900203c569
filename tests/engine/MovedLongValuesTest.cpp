// Long values whose long-value pages were put back out of place: found again whole
// by the lengths their rows keep, or, when the file cannot single out their bytes,
// ending early without a byte of another value.
#include <algorithm>
#include <functional>

#include "tests/engine/LongValueFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

template <class Engine>
class MovedLongValues : public LongValueTest<Engine> {
 protected:
  using Reader = LongValueReader<Engine>;
  // Where the pages lie in the intact file.
  struct Pages {
    int shared = 0;      // the two one-row values' page
    int other = 0;       // another value's rows of other lengths
    int chainFirst = 0;  // the chain's two pages
    int chainSecond = 0;
    int usage = 0;       // a page of another kind
  };
  static constexpr int kValues = 3;

  // A data page keeping three values' headers: two one-row values on one page, and
  // a chain over two pages.
  SyntheticFile Build(Pages& pages) {
    SyntheticFile f = Reader::NewFile();
    const int data = f.AddPage(1);
    LvalBuilder lval(f);
    const Bytes first = lval.OneRow(Reader::Ascii(kTexts[0]));
    f.PutBytes(data, Reader::kAt, first);
    f.PutBytes(data, Reader::kAt + 12, lval.OneRow(Reader::Ascii(kTexts[1])));
    pages.shared = first[5] | first[6] << 8 | first[7] << 16;
    lval.NewPage();
    pages.other = f.pageCount();
    lval.OneRow(Reader::Ascii("a row"));
    lval.OneRow(Reader::Ascii("some row of another length"));
    pages.chainFirst = lval.AddChain({Reader::Ascii("chain piece one;"), Reader::Ascii("chain piece two")});
    pages.chainSecond = pages.chainFirst + 1;
    f.PutBytes(data, Reader::kAt + 24, LvalBuilder::Header(31, 0, 0, static_cast<uint32_t>(pages.chainFirst)));
    pages.usage = f.AddPage(jet::kUsageBitmapPage);
    f.Put8(pages.usage, jet::kPageMarkAt, jet::kPageMark);
    return f;
  }

  // The three values read from a scanned copy, in order, and the log after the walk.
  std::vector<std::u16string> ReadAll(const SyntheticFile& f) {
    auto& engine = this->Open(f, Reader::kMemo);
    engine.FreeBuffer(engine.ScanAllPages());
    std::vector<std::u16string> texts;
    for (int v = 0; v < kValues; ++v) {
      this->m_row[0].offset = Reader::kAt + 12 * v;
      this->m_row[0].deleted = 0;
      texts.push_back(engine.ReadMemoValue(0, this->m_row, 1));
    }
    engine.m_brokenValues.Flush(engine);
    return texts;
  }

  bool Logged(const std::u16string& words) const {
    const auto& lines = this->logLines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::u16string& l) { return l.find(words) != l.npos; });
  }

  static void Swap(SyntheticFile& f, int a, int b) { std::swap(f.Page(a), f.Page(b)); }

  static constexpr const char* kTexts[kValues] = {"the first value", "a second, longer value",
                                                  "chain piece one;chain piece two"};
};
TYPED_TEST_SUITE(MovedLongValues, BothEngines, EngineNames);

std::u16string Text(const char* ascii) { return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii)); }

}  // namespace

TYPED_TEST(MovedLongValues, IntactPagesAreReadWithoutLookingElsewhere) {
  typename TestFixture::Pages pages;
  const SyntheticFile f = this->Build(pages);
  const std::vector<std::u16string> texts = this->ReadAll(f);
  for (int v = 0; v < TestFixture::kValues; ++v) EXPECT_EQ(texts[v], Text(TestFixture::kTexts[v])) << v;
  EXPECT_TRUE(this->logLines().empty());
  EXPECT_FALSE(this->m_engine->m_longValuePages.Built(*this->m_engine)) << "no index for a file whose pointers lead right";
}

// Pages that changed places with a page of another kind: every value comes back
// whole, the two values of the moved shared page from the one place it went to.
TYPED_TEST(MovedLongValues, ValuesOfMovedPagesAreFoundAgainWhole) {
  using Pages = typename TestFixture::Pages;
  const struct {
    const char* name;
    int Pages::*moved;
  } cases[] = {
      {"the shared page of two one-row values", &Pages::shared},
      {"the chain's first page", &Pages::chainFirst},
      {"the chain's second page", &Pages::chainSecond},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pages pages;
    SyntheticFile f = this->Build(pages);
    TestFixture::Swap(f, pages.*c.moved, pages.usage);
    const std::vector<std::u16string> texts = this->ReadAll(f);
    for (int v = 0; v < TestFixture::kValues; ++v) EXPECT_EQ(texts[v], Text(TestFixture::kTexts[v])) << v;
    EXPECT_TRUE(this->Logged(u"found again whole"));
    EXPECT_FALSE(this->Logged(u"ends early"));
  }
}

// When the page a value's pointer names holds something else and the file does not
// single out its bytes, the value ends early, says so, and holds no byte of another
// value's rows.
TYPED_TEST(MovedLongValues, ValuesWhosePagesCannotBeSingledOutEndEarly) {
  using Pages = typename TestFixture::Pages;
  const struct {
    const char* name;
    std::function<void(SyntheticFile&, const Pages&)> damage;
    std::u16string texts[TestFixture::kValues];
  } cases[] = {
      {"the shared page overwritten by a page of another kind",
       [](SyntheticFile& f, const Pages& p) { f.Page(p.shared) = f.Page(p.usage); },
       {u"", u"", Text(TestFixture::kTexts[2])}},
      // Two pages fit the moved one's pointers: their first rows differ, their second
      // rows are the same bytes, which either page gives.
      {"the shared page moved beside a near copy of it",
       [](SyntheticFile& f, const Pages& p) {
         const int copy = f.AddPage();
         f.Page(copy) = f.Page(p.shared);
         f.Page(copy)[f.pageSize() - 1] ^= 0x20;
         TestFixture::Swap(f, p.shared, p.usage);
       },
       {u"", Text(TestFixture::kTexts[1]), Text(TestFixture::kTexts[2])}},
      // The chain's first row fits its pointer, but so do rows of other pages, and
      // the chain goes on nowhere.
      {"the chain's second page overwritten by a page of another kind",
       [](SyntheticFile& f, const Pages& p) { f.Page(p.chainSecond) = f.Page(p.usage); },
       {Text(TestFixture::kTexts[0]), Text(TestFixture::kTexts[1]), u""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pages pages;
    SyntheticFile f = this->Build(pages);
    c.damage(f, pages);
    const std::vector<std::u16string> texts = this->ReadAll(f);
    for (int v = 0; v < TestFixture::kValues; ++v) EXPECT_EQ(texts[v], c.texts[v]) << v;
    EXPECT_TRUE(this->Logged(u"ends early: 0 of"));
  }
}

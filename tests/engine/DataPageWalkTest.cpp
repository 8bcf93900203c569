#include <gtest/gtest.h>

#include "tests/engine/ScanFixture.h"

namespace {

template <class Generation>
class DataPageWalk : public ::testing::Test {
 protected:
  // Pages 1..: data pages of table 5 at 3, 7 and 12 (rows 3, 7, 12), of table 6 at 2
  // and 9, definitions at 5 and 6, the rest of other types.
  DataPageWalk() : m_synthetic(Generation::File()) {
    for (int p = 1; p <= 13; ++p) m_synthetic.AddPage(4);
    for (int p : {3, 7, 12}) MakeDataPage(p, 5, static_cast<uint16_t>(p));
    for (int p : {2, 9}) MakeDataPage(p, 6, 100);
    m_synthetic.Page(5)[0] = 2;
    m_synthetic.Page(6)[0] = 2;
    m_file = std::make_unique<OpenedFile<Generation>>(m_synthetic);
    EXPECT_NE(m_file->Scan(), nullptr);
  }

  void MakeDataPage(int page, uint32_t owner, uint16_t rows) {
    m_synthetic.Page(page)[0] = 1;
    m_synthetic.Put32(page, 4, owner);
    m_synthetic.Put16(page, Generation::kRowCountOffset, rows);
  }

  std::vector<int> Walk(int table, int64_t firstOrdinal) {
    std::vector<int> pages;
    for (int64_t n = firstOrdinal; engine().SeekDataPage(table, n); ++n) pages.push_back(engine().m_nCurPage);
    return pages;
  }

  typename Generation::Engine& engine() { return m_file->engine(); }

  SyntheticFile m_synthetic;
  std::unique_ptr<OpenedFile<Generation>> m_file;
};
TYPED_TEST_SUITE(DataPageWalk, BothGenerations);

}  // namespace

TYPED_TEST(DataPageWalk, VisitsATablesPagesInFileOrderThenEnds) {
  auto& engine = this->engine();
  EXPECT_TRUE(engine.SeekDataPage(5, 1));
  EXPECT_EQ(engine.m_nCurPage, 3);
  EXPECT_EQ(engine.m_nPageRows, 3);
  EXPECT_TRUE(engine.SeekDataPage(5, 2));
  EXPECT_EQ(engine.m_nCurPage, 7);
  EXPECT_TRUE(engine.SeekDataPage(5, 3));
  EXPECT_EQ(engine.m_nCurPage, 12);
  EXPECT_FALSE(engine.SeekDataPage(5, 4));
  EXPECT_EQ(engine.m_nCurPage, -1);
  EXPECT_EQ(engine.m_nPageRows, 12);  // a failed seek leaves the row count alone
}

TYPED_TEST(DataPageWalk, CountAddsEveryPagesRowsAndEndsTheWalk) {
  EXPECT_EQ(this->engine().CountTableRows(5), 3u + 7u + 12u);
  EXPECT_EQ(this->engine().m_nCurPage, -1);
  EXPECT_EQ(this->engine().CountTableRows(6 + (int64_t{1} << 32)), 200u);  // only the low 32 bits count
  EXPECT_EQ(this->engine().CountTableRows(8), 0u);
}

TYPED_TEST(DataPageWalk, AnOrdinalOtherThanOneContinuesTheCurrentTable) {
  auto& engine = this->engine();
  ASSERT_TRUE(engine.SeekDataPage(6, 1));
  EXPECT_TRUE(engine.SeekDataPage(5, 2));  // the 5 is ignored
  EXPECT_EQ(engine.m_nCurPage, 9);
  EXPECT_EQ(engine.m_nWalkTdef, 6);
}

TYPED_TEST(DataPageWalk, AWalkTableSetDirectlyIsVisitedFromTheStart) {
  auto& engine = this->engine();
  EXPECT_EQ(this->Walk(6, 1), (std::vector<int>{2, 9}));
  engine.m_nWalkTdef = 5;
  EXPECT_EQ(this->Walk(1234, 2), (std::vector<int>{3, 7, 12}));
}

TYPED_TEST(DataPageWalk, TableZeroVisitsEveryPageThatIsNotADataPage) {
  EXPECT_EQ(this->Walk(0, 1), (std::vector<int>{1, 4, 5, 6, 8, 10, 11, 13}));
}

TYPED_TEST(DataPageWalk, StopEndsTheWalk) {
  auto& engine = this->engine();
  ASSERT_TRUE(engine.SeekDataPage(5, 1));
  this->m_file->host().m_bStop = 1;
  EXPECT_FALSE(engine.SeekDataPage(5, 2));
  EXPECT_EQ(engine.CountTableRows(5), 0u);
}

TYPED_TEST(DataPageWalk, FindNextDataPageCases) {
  struct Case {
    int table, ordinal, from, want;
  } cases[] = {
      {5, 1, 7, 3},     // ordinal 1 starts from the beginning whatever `from` says
      {5, 2, 3, 7},     //
      {5, 9, 7, 12},    // any other ordinal continues after `from`
      {5, 2, 12, -1},   // nothing after the last page
      {5, 2, -5, -1},   // a negative page ends the search
      {5, 2, -1, 3},    // an ended walk (-1) searches from page 0
      {0, 2, -1, 0},    // page 0 is entry 0 of the owner list, 0 like every page that is no data page
      {5, 2, 2000000000, -1},
      {7, 1, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(this->engine().FindNextDataPage(c.table, c.ordinal, c.from), c.want)
        << c.table << " " << c.ordinal << " " << c.from;
  }
}

TYPED_TEST(DataPageWalk, GetPageRowCountReadsTheGenerationsOffset) {
  auto& engine = this->engine();
  EXPECT_EQ(engine.GetPageRowCount(7), 7);
  EXPECT_EQ(engine.GetPageRowCount(2), 100);
  EXPECT_EQ(engine.GetPageRowCount(0), 0);   // never read
  EXPECT_EQ(engine.GetPageRowCount(-3), 0);
  EXPECT_EQ(engine.GetPageRowCount(99), 0);  // past the end
  // Any page: a definition page gives what lies at the same offset.
  this->m_synthetic.Put16(5, TypeParam::kRowCountOffset, 0xBEEF);
  OpenedFile<TypeParam> other(this->m_synthetic);
  other.Scan();
  EXPECT_EQ(other.engine().GetPageRowCount(5), 0xBEEF);
}

TYPED_TEST(DataPageWalk, BeforeAnyScanEveryWalkEndsAtOnce) {
  OpenedFile<TypeParam> fresh(this->m_synthetic);
  EXPECT_FALSE(fresh.engine().SeekDataPage(5, 1));
  EXPECT_EQ(fresh.engine().CountTableRows(5), 0u);
}

// After a walk has ended (current page -1), Jet 4 continues from page -1, so its
// search looks at entry 0 too; Jet 3 continues from page 0.
TYPED_TEST(DataPageWalk, AnEndedWalkContinuesFromTheGenerationsStart) {
  auto& engine = this->engine();
  EXPECT_EQ(this->Walk(5, 1), (std::vector<int>{3, 7, 12}));
  engine.m_nWalkTdef = 0;
  ASSERT_TRUE(engine.SeekDataPage(0, 2));
  EXPECT_EQ(engine.m_nCurPage, TypeParam::kPageSize == 4096 ? 0 : 1);
}

#include <gtest/gtest.h>

#include "platform/core/WideText.h"
#include "tests/engine/ScanFixture.h"
#include "tests/support/RecoveredRows.h"
#include "tests/support/SampleTable.h"

// Where page 0 lies in a file whose header cannot say: both generations find their
// pages where the pages themselves show they start, whatever the file's length, and
// read every row there; a page cut short at the end of the file still gives the
// rows it holds.
namespace {

template <class Generation>
class PageBase : public ::testing::Test {
 protected:
  // A sample table of 40 rows over four data pages.
  PageBase() : m_synthetic(Generation::File()) { m_table = SampleTable::AddTo(m_synthetic, {.rows = 40}); }

  // The rows of the intact file that the damaged bytes give back exactly.
  size_t RowsBack(const std::vector<uint8_t>& damaged) {
    TempDir dir;
    m_synthetic.Write(dir / "intact.mdb");
    WriteWholeFile(dir / "damaged.mdb", damaged);
    const std::vector<recovery::IntactTable> intact = recovery::ReadIntact(dir / "intact.mdb", {m_table.tdefPage});
    EXPECT_EQ(recovery::IntactRowCount(intact), 40u);
    return recovery::RecoveredRows(intact, recovery::ReadAdvanced(dir / "damaged.mdb"));
  }

  std::vector<uint8_t> WithPrefix(size_t prefix, size_t cutFromEnd = 0, uint8_t fill = 0xEE) const {
    std::vector<uint8_t> bytes(prefix, fill);
    const std::vector<uint8_t> body = m_synthetic.Bytes();
    bytes.insert(bytes.end(), body.begin(), body.end() - static_cast<std::ptrdiff_t>(cutFromEnd));
    return bytes;
  }

  SyntheticFile m_synthetic;
  SampleTable m_table;
};
TYPED_TEST_SUITE(PageBase, BothGenerations);

}  // namespace

// Zeros in front start as an Access header does; they shift the pages all the same.
TYPED_TEST(PageBase, BytesInFrontShiftEveryPage) {
  for (uint8_t fill : {0xEE, 0x00}) {
    SCOPED_TRACE(static_cast<int>(fill));
    OpenedFile<TypeParam> file(this->WithPrefix(100, 0, fill));
    ASSERT_NE(file.Scan(), nullptr);
    auto& engine = file.engine();
    EXPECT_EQ(engine.m_nPageBase, 100);
    EXPECT_EQ(file.TdefList(), std::vector<int>{this->m_table.tdefPage});
    ASSERT_TRUE(engine.ReadPage(this->m_table.dataPages[1]));
    EXPECT_EQ(std::vector<uint8_t>(engine.m_pPageBuf, engine.m_pPageBuf + TypeParam::kPageSize),
              this->m_synthetic.Page(this->m_table.dataPages[1]));
    EXPECT_EQ(engine.m_damageLog.notes(),
              std::vector<std::u16string>{u"File header is damaged: 100 stray bytes lie in front of the pages."});

    EXPECT_EQ(this->RowsBack(this->WithPrefix(100, 0, fill)), 40u);
  }
}

// The file's length no longer tells where the pages lie when bytes stand in front of
// a file that was also cut short or padded.
TYPED_TEST(PageBase, PagesDecideWhenTheLengthMisleads) {
  struct Case {
    size_t prefix, cutFromEnd, trailing;
  };
  // The file's last page is the table's map: cut short, it only takes the map along.
  for (const Case& c : {Case{100, 700, 0}, Case{100, 0, 1500}, Case{1000, 300, 0}}) {
    SCOPED_TRACE(testing::Message() << "prefix " << c.prefix << ", cut " << c.cutFromEnd << ", trailing " << c.trailing);
    std::vector<uint8_t> bytes = this->WithPrefix(c.prefix, c.cutFromEnd);
    bytes.insert(bytes.end(), c.trailing, 0x33);
    OpenedFile<TypeParam> file(bytes);
    ASSERT_NE(file.Scan(), nullptr);
    EXPECT_EQ(file.engine().m_nPageBase, static_cast<int>(c.prefix % TypeParam::kPageSize));
    EXPECT_EQ(file.TdefList(), std::vector<int>{this->m_table.tdefPage});
    EXPECT_EQ(this->RowsBack(bytes), 40u);
  }
}

// A file in which nothing shows where pages start is read aligned to its end.
TYPED_TEST(PageBase, WithoutPagesTheLengthDecides) {
  OpenedFile<TypeParam> file(std::vector<uint8_t>(3 * TypeParam::kPageSize + 123, 0xEE));
  ASSERT_NE(file.Scan(), nullptr);
  EXPECT_EQ(file.engine().m_nPageBase, 123);
  EXPECT_TRUE(file.engine().m_pageCensus.FoundNoAccessPage());
}

// Rows stand at the end of a page, so a page cut short keeps the rows it was given
// last; the walk reaches it although it is not a whole page.
TYPED_TEST(PageBase, APageCutShortGivesTheRowsItHolds) {
  const size_t pageSize = TypeParam::kPageSize;
  const std::vector<uint8_t> whole = this->m_synthetic.Bytes();
  // Half of the last data page: rows from its first half on remain (rows 31 to 40 are
  // 30 bytes or so each, the last ones nearest the page's middle).
  const size_t lastData = static_cast<size_t>(this->m_table.dataPages.back());
  std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(lastData * pageSize + pageSize - 100));
  OpenedFile<TypeParam> file(cut);
  ASSERT_NE(file.Scan(), nullptr);
  auto& engine = file.engine();
  EXPECT_EQ(engine.m_nPageCount, lastData);
  EXPECT_EQ(engine.m_vecPageOwner.size(), lastData + 1);
  EXPECT_EQ(engine.m_vecPageOwner.back(), this->m_table.tdefPage);
  const std::u16string note = u"The file ends " + text::Number(static_cast<int64_t>(pageSize - 100)) + u" bytes into page " +
                              text::Number(static_cast<int64_t>(lastData)) + u": the rest of the file is missing.";
  EXPECT_EQ(engine.m_damageLog.notes(), std::vector<std::u16string>{note});
  // The first rows of the page lie in its last 100 bytes and are lost.
  const size_t back = this->RowsBack(cut);
  EXPECT_GT(back, 30u);
  EXPECT_LT(back, 40u);
}

// Bytes put behind the last whole page (a download's trailer, a copy tool's padding)
// are no page cut short: the log says what is there, and every row is read.
TYPED_TEST(PageBase, BytesAfterTheLastPageAreSaidToBeThereNotMissing) {
  const size_t pages = static_cast<size_t>(this->m_synthetic.pageCount());
  for (const uint8_t fill : {uint8_t{0x00}, uint8_t{'x'}}) {
    SCOPED_TRACE(static_cast<int>(fill));
    std::vector<uint8_t> bytes = this->m_synthetic.Bytes();
    bytes.insert(bytes.end(), 777, fill);
    OpenedFile<TypeParam> file(bytes);
    ASSERT_NE(file.Scan(), nullptr);
    EXPECT_EQ(file.engine().m_damageLog.notes(),
              std::vector<std::u16string>{u"The file holds 777 bytes past its last whole page, page " +
                                          text::Number(static_cast<int64_t>(pages - 1)) + u"."});
    EXPECT_EQ(this->RowsBack(bytes), 40u);
  }
}

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/core/WideText.h"
#include "tests/engine/ScanFixture.h"
#include "tests/support/DamagedCopy.h"
#include "tests/support/RecoveredRows.h"
#include "tests/support/SampleTable.h"

// A table's usage map is judged entry by entry: a listed page that is no data page
// of the table is one wrong entry, left out, and the rest of the map stands. The
// row count the definition stores checks the result: rows the map's pages do not
// hold are looked for on the pages naming the table outside the map.
namespace {

template <class Generation>
class UsageMapEntries : public ::testing::Test {
 protected:
  // Rows of the intact file the damaged bytes give back exactly, and all rows they
  // give (an 80-row table of 10 rows to a page).
  std::pair<size_t, size_t> RowsBack(const SyntheticFile& intactFile, const SampleTable& table,
                                     const std::vector<uint8_t>& damaged) {
    TempDir dir;
    intactFile.Write(dir / "intact.mdb");
    WriteWholeFile(dir / "damaged.mdb", damaged);
    const auto intact = recovery::ReadIntact(dir / "intact.mdb", {table.tdefPage});
    EXPECT_EQ(recovery::IntactRowCount(intact), 80u);
    const auto found = recovery::ReadAdvanced(dir / "damaged.mdb");
    const auto rows = std::find_if(found.begin(), found.end(),
                                   [&](const recovery::ListedTable& listed) { return listed.tdefPage == table.tdefPage; });
    return {recovery::RecoveredRows(intact, found), rows == found.end() ? 0 : rows->rows.size()};
  }

  // The notes of a walk over the table's pages in the damaged bytes.
  std::vector<std::u16string> WalkNotes(const std::vector<uint8_t>& damaged, int table) {
    OpenedFile<Generation> file(damaged);
    file.Scan();
    for (int64_t n = 1; file.engine().SeekDataPage(table, n); ++n) {
    }
    return file.engine().m_damageLog.notes();
  }

  // Rewrites the table's inline map to list these pages.
  static void ListInMap(SyntheticFile& file, const SampleTable& table, const std::vector<int>& pages) {
    const int first = pages.empty() ? table.dataPages.front() : *std::min_element(pages.begin(), pages.end());
    const std::vector<uint8_t> row = TdefBuilder::InlineMapRow(static_cast<uint32_t>(first), pages, 64);
    file.PutBytes(table.mapPage, Generation::kPageSize - row.size(), row);
  }

  // Sets the row count the table's definition stores.
  static void CountRows(SyntheticFile& file, const SampleTable& table, uint32_t rows) {
    file.Put32(table.tdefPage, Generation::kPageSize == 4096 ? 16 : 12, rows);
  }

  static std::u16string WrongEntries(int count) {
    return u"Table \"1\": its usage map lists " + text::Number(count) +
           u" pages that are not data pages of the table: they were left out.";
  }
  static std::u16string MadeUp(int rows) {
    return u"Table \"1\": " + text::Number(rows) +
           u" rows of pages its usage map does not list were read as live rows, to make up the rows its definition "
           u"counts.";
  }
};
TYPED_TEST_SUITE(UsageMapEntries, BothGenerations);

using Notes = std::vector<std::u16string>;

}  // namespace

// One zeroed 4-byte reference: the only bitmap page of a paged map (which then
// lists nothing), or the first page an inline map counts from (its bits then fall
// on the definition, which is a wrong entry, and on pages two lower than the
// table's). The pages naming the table make up the rows the definition counts.
TYPED_TEST(UsageMapEntries, OneZeroedReferenceLosesNoRow) {
  for (bool paged : {true, false}) {
    SCOPED_TRACE(paged ? "paged map" : "inline map");
    SyntheticFile synthetic = TypeParam::File();
    const SampleTable table = SampleTable::AddTo(synthetic, {.rows = 80, .pagedMap = paged});
    DamagedCopy copy(synthetic.Bytes());
    ASSERT_TRUE(copy.ZeroOwnedMapReference(static_cast<size_t>(table.tdefPage)));

    EXPECT_EQ(this->RowsBack(synthetic, table, copy.bytes()), (std::pair<size_t, size_t>{80, 80}));
    EXPECT_EQ(this->WalkNotes(copy.bytes(), table.tdefPage),
              (paged ? Notes{this->MadeUp(80)} : Notes{this->WrongEntries(1), this->MadeUp(20)}));
  }
}

// Access lists only a table's live pages in its map and leaves the pages it freed
// naming the table: however few of those a map lists, the pages it leaves out
// read as given up when the rows it lists are the rows the definition counts. When
// the definition counts more, the pages left out make up the count.
TYPED_TEST(UsageMapEntries, ASoundMapDecidesWhenTheCountAgrees) {
  for (size_t listed : {8, 2, 1}) {
    for (bool counted : {true, false}) {
      SCOPED_TRACE(testing::Message() << listed << " of 8 pages listed, " << (counted ? "as many" : "80")
                                      << " rows counted");
      SyntheticFile synthetic = TypeParam::File();
      const SampleTable table = SampleTable::AddTo(synthetic, {.rows = 80});
      const std::vector<int> pages(table.dataPages.begin(),
                                   table.dataPages.begin() + static_cast<std::ptrdiff_t>(listed));
      SyntheticFile mapped = synthetic;
      this->ListInMap(mapped, table, pages);
      if (counted) this->CountRows(mapped, table, static_cast<uint32_t>(10 * listed));

      const size_t back = counted ? 10 * listed : 80;
      EXPECT_EQ(this->RowsBack(synthetic, table, mapped.Bytes()), (std::pair<size_t, size_t>{back, back}));
      EXPECT_EQ(this->WalkNotes(mapped.Bytes(), table.tdefPage),
                (counted || listed == 8 ? Notes{} : Notes{this->MadeUp(static_cast<int>(80 - 10 * listed))}));
    }
  }
}

// A map that lists a page which is no data page of its table has one wrong entry
// for it; the pages it lists rightly stand. A blank page says nothing against a
// map: the file may end before what it covers.
TYPED_TEST(UsageMapEntries, EachWrongEntryIsLeftOutAndTheRestStands) {
  struct Case {
    const char* what;
    std::function<std::vector<int>(const SampleTable&, int blank)> pages;
    int wrong;
  };
  const Case cases[] = {
      {"none of its pages", [](const SampleTable&, int) { return std::vector<int>{}; }, 0},
      {"its definition page", [](const SampleTable& t, int) { return std::vector<int>{t.tdefPage, t.dataPages[0]}; },
       1},
      {"a data page of another owner",
       [](const SampleTable& t, int) { return std::vector<int>{t.dataPages[0], t.mapPage}; }, 1},
      {"a blank page", [](const SampleTable& t, int blank) { return std::vector<int>{t.dataPages[0], blank}; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SyntheticFile synthetic = TypeParam::File();
    const SampleTable table = SampleTable::AddTo(synthetic, {.rows = 80});
    const int blank = synthetic.AddPage();
    SyntheticFile mapped = synthetic;
    const std::vector<int> pages = c.pages(table, blank);
    this->ListInMap(mapped, table, pages);
    const bool listsOne = std::count(pages.begin(), pages.end(), table.dataPages[0]) == 1;

    // Once as Access counts the rows of the pages listed rightly, once as it counted
    // the whole table.
    this->CountRows(mapped, table, listsOne ? 10 : 0);
    EXPECT_EQ(this->RowsBack(synthetic, table, mapped.Bytes()).second, listsOne ? 10u : 0u);
    EXPECT_EQ(this->WalkNotes(mapped.Bytes(), table.tdefPage),
              (c.wrong ? Notes{this->WrongEntries(c.wrong)} : Notes{}));

    this->CountRows(mapped, table, 80);
    EXPECT_EQ(this->RowsBack(synthetic, table, mapped.Bytes()), (std::pair<size_t, size_t>{80, 80}));
    Notes notes = c.wrong ? Notes{this->WrongEntries(c.wrong)} : Notes{};
    notes.push_back(this->MadeUp(listsOne ? 70 : 80));
    EXPECT_EQ(this->WalkNotes(mapped.Bytes(), table.tdefPage), notes);
  }
}

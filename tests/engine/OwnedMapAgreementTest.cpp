#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/core/WideText.h"
#include "tests/engine/ScanFixture.h"
#include "tests/support/DamagedCopy.h"
#include "tests/support/RecoveredRows.h"
#include "tests/support/SampleTable.h"

// A table's owned-pages map is used only when it agrees with the pages that name
// the table: a damaged map is set aside, the owner field alone decides, and the log
// says which table lost its map.
namespace {

template <class Generation>
class OwnedMapAgreement : public ::testing::Test {
 protected:
  // Rows of the intact file the damaged bytes give back exactly, and the notes of
  // the engine that read them.
  size_t RowsBack(const SyntheticFile& intactFile, const SampleTable& table, const std::vector<uint8_t>& damaged) {
    TempDir dir;
    intactFile.Write(dir / "intact.mdb");
    WriteWholeFile(dir / "damaged.mdb", damaged);
    const auto intact = recovery::ReadIntact(dir / "intact.mdb", {table.tdefPage});
    EXPECT_EQ(recovery::IntactRowCount(intact), 80u);
    return recovery::RecoveredRows(intact, recovery::ReadAdvanced(dir / "damaged.mdb"));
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

  static std::u16string MapNotUsed(int table) {
    return u"The usage map of the table at page " + text::Number(table) +
           u" does not agree with its data pages and was not used.";
  }
};
TYPED_TEST_SUITE(OwnedMapAgreement, BothGenerations);

}  // namespace

// One zeroed 4-byte reference: the only bitmap page of a paged map, or the first
// page an inline map counts from (its bits then fall on the definition and lower).
TYPED_TEST(OwnedMapAgreement, OneZeroedReferenceLosesNoRow) {
  for (bool paged : {true, false}) {
    SCOPED_TRACE(paged ? "paged map" : "inline map");
    SyntheticFile synthetic = TypeParam::File();
    const SampleTable table = SampleTable::AddTo(synthetic, {.rows = 80, .pagedMap = paged});
    DamagedCopy copy(synthetic.Bytes());
    ASSERT_TRUE(copy.ZeroOwnedMapReference(static_cast<size_t>(table.tdefPage)));

    EXPECT_EQ(this->RowsBack(synthetic, table, copy.bytes()), 80u);
    EXPECT_EQ(this->WalkNotes(copy.bytes(), table.tdefPage), std::vector<std::u16string>{this->MapNotUsed(table.tdefPage)});
  }
}

// Access lists only a table's live pages in its map and leaves the pages it freed
// naming the table: however few of those a map lists, the pages it leaves out
// read as given up. Each page holds 10 rows.
TYPED_TEST(OwnedMapAgreement, ASoundMapDecidesHoweverFewOfTheTablesPagesItLists) {
  for (size_t listed : {8, 2, 1}) {
    SCOPED_TRACE(testing::Message() << listed << " of 8 pages listed");
    SyntheticFile synthetic = TypeParam::File();
    const SampleTable table = SampleTable::AddTo(synthetic, {.rows = 80});
    const std::vector<int> pages(table.dataPages.begin(), table.dataPages.begin() + static_cast<std::ptrdiff_t>(listed));
    SyntheticFile mapped = synthetic;
    this->ListInMap(mapped, table, pages);

    EXPECT_EQ(this->RowsBack(synthetic, table, mapped.Bytes()), 10 * listed);
    EXPECT_TRUE(this->WalkNotes(mapped.Bytes(), table.tdefPage).empty());
  }
}

// A map that lists a page which is no data page of its table, or none of the pages
// naming it, is damaged: the owner field alone decides, and the log says so. A
// blank page says nothing against a map.
TYPED_TEST(OwnedMapAgreement, AMapListingWhatIsNotTheTablesIsNotUsed) {
  struct Case {
    const char* what;
    std::function<std::vector<int>(const SampleTable&, int blank)> pages;
    bool used;
  };
  const Case cases[] = {
      {"none of its pages", [](const SampleTable&, int) { return std::vector<int>{}; }, false},
      {"its definition page", [](const SampleTable& t, int) { return std::vector<int>{t.tdefPage, t.dataPages[0]}; },
       false},
      {"a data page of another owner",
       [](const SampleTable& t, int) { return std::vector<int>{t.dataPages[0], t.mapPage}; }, false},
      {"a blank page", [](const SampleTable& t, int blank) { return std::vector<int>{t.dataPages[0], blank}; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SyntheticFile synthetic = TypeParam::File();
    const SampleTable table = SampleTable::AddTo(synthetic, {.rows = 80});
    const int blank = synthetic.AddPage();
    SyntheticFile mapped = synthetic;
    this->ListInMap(mapped, table, c.pages(table, blank));

    EXPECT_EQ(this->RowsBack(synthetic, table, mapped.Bytes()), c.used ? 10u : 80u);
    EXPECT_EQ(this->WalkNotes(mapped.Bytes(), table.tdefPage),
              c.used ? std::vector<std::u16string>{} : std::vector<std::u16string>{this->MapNotUsed(table.tdefPage)});
  }
}

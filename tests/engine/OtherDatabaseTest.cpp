#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/WideText.h"
#include "tests/engine/ScanFixture.h"
#include "tests/support/RowWalk.h"
#include "tests/support/SampleTable.h"
#include "tests/support/TableLayout.h"

// Another Access file inside this one (appended by a copy gone wrong, or written
// over part of it) starts at a page that begins as a file header does. Its pages are
// not this file's: no walk, definition list or owner of this file's tables takes
// them, and the log says where it lies.
namespace {

std::u16string OtherDatabaseNote(uint64_t first, uint64_t pages) {
  return u"Another Access database begins at page " + text::Number(static_cast<int64_t>(first)) + u" (" +
         text::Number(static_cast<int64_t>(pages)) + u" pages): its tables are not this file's.";
}

// The rows read from the table defined at `page`.
template <class Generation>
size_t RowsOf(OpenedFile<Generation>& file, int page) {
  EXPECT_TRUE(file.engine().LoadTableDefinition(page));
  return LiveRows(file.engine(), page, FormatPreview).size();
}

// A file of two tables of 30 and 25 rows, the second of them with a usage map in
// pages of its own.
SyntheticFile OtherFile(bool jet4) {
  SyntheticFile other = jet4 ? SyntheticFile::Jet4() : SyntheticFile::Jet3();
  SampleTable::AddTo(other, {.rows = 30});
  SampleTable::AddTo(other, {.rows = 25, .pagedMap = true});
  return other;
}

template <class Generation>
class OtherDatabase : public ::testing::Test {
 protected:
  static constexpr bool kJet4 = Generation::kPageSize == 4096;
};
TYPED_TEST_SUITE(OtherDatabase, BothGenerations);

}  // namespace

void PrintTo(const PageRange& range, std::ostream* out) { *out << "pages " << range.first << " to " << range.end - 1; }

// A file of either generation appended behind one of either: it reaches to the end
// of the file (a last page cut short included).
TYPED_TEST(OtherDatabase, AFileAppendedBehindTheLastPageIsNotThisFilesPages) {
  for (const bool otherJet4 : {true, false}) {
    SCOPED_TRACE(otherJet4 ? "Jet 4 appended" : "Jet 3 appended");
    SyntheticFile host = TypeParam::File();
    const SampleTable own = SampleTable::AddTo(host, {.rows = 30});
    const auto first = static_cast<uint64_t>(host.pageCount());
    const std::vector<uint8_t> other = OtherFile(otherJet4).Bytes();
    const uint64_t pages = (other.size() + TypeParam::kPageSize - 1) / TypeParam::kPageSize;

    OpenedFile<TypeParam> file(host, {}, other);
    file.Scan();
    const MdbParent& engine = file.engine();
    EXPECT_EQ(engine.m_ownerSurvey.OtherDatabases(), (std::vector<PageRange>{{first, first + pages}}));
    EXPECT_EQ(file.TdefList(), std::vector<int>{own.tdefPage});
    for (uint64_t p = first; p < engine.m_vecPageOwner.size(); ++p) EXPECT_EQ(engine.m_vecPageOwner[p], 0) << p;
    EXPECT_EQ(engine.m_damageLog.notes(), std::vector<std::u16string>{OtherDatabaseNote(first, pages)});
    EXPECT_EQ(RowsOf(file, own.tdefPage), 30u);
  }
}

// Another file written over pages in the middle of this one: this file's own usage
// map lists the pages of its table that lie behind it, so the other database ends
// where they begin, and those pages are read.
TYPED_TEST(OtherDatabase, ThisFilesOwnMapSaysWhereItsPagesGoOn) {
  SyntheticFile host = TypeParam::File();
  TableLayout layout = TableLayout::Of(this->kJet4, {{u"Id", jet::kTypeLong, 4}, {u"Name", jet::kTypeText, 0}});
  const int tdef = host.AddPage();
  SyntheticFile other = OtherFile(this->kJet4);
  const auto first = static_cast<uint64_t>(host.pageCount());
  for (int p = 0; p < other.pageCount(); ++p) host.AddPage();
  std::vector<RowBuilder::Bytes> rows;
  for (uint32_t r = 1; r <= 30; ++r) {
    const std::u16string name = u"Row " + text::Number(r);
    rows.push_back(layout.rows.Row(
        {RowBuilder::U32(r), this->kJet4 ? RowBuilder::Utf16(name) : RowBuilder::Bytes(name.begin(), name.end())}));
  }
  const std::vector<int> dataPages = layout.rows.AddDataPages(host, static_cast<uint32_t>(tdef), rows, 10);
  layout.tdef.SetRowCount(30).SetOwnedPagesMap(TdefBuilder::AddInlineMap(host, dataPages));
  layout.tdef.WriteTo(host, {tdef});
  for (int p = 0; p < other.pageCount(); ++p) host.Page(static_cast<int>(first) + p) = other.Page(p);

  OpenedFile<TypeParam> file(host);
  file.Scan();
  const MdbParent& engine = file.engine();
  const auto end = static_cast<uint64_t>(dataPages.front());
  EXPECT_EQ(end, first + static_cast<uint64_t>(other.pageCount()));
  EXPECT_EQ(engine.m_ownerSurvey.OtherDatabases(), (std::vector<PageRange>{{first, end}}));
  EXPECT_EQ(file.TdefList(), std::vector<int>{tdef});
  EXPECT_EQ(engine.m_damageLog.notes(), std::vector<std::u16string>{OtherDatabaseNote(first, end - first)});
  EXPECT_EQ(RowsOf(file, tdef), 30u);
}

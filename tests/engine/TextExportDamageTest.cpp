// CSV/TSV export of damaged definitions and data pages: the export writes the rows a
// table can have, not as many lines and fields as damaged counts claim.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/engine/ScanFixture.h"

namespace fs = std::filesystem;

namespace {

template <class Generation>
class TextExportDamage : public ::testing::Test {
 protected:
  // A table of one Long Integer column whose header claims `columns` columns, and
  // one data page of three rows whose count says `rows`; exported as CSV, the
  // file's line count.
  static bool Export(uint16_t columns, uint16_t rows, long& lines) {
    SyntheticFile file = Generation::File();
    TdefBuilder tdef = Generation::Tdef();
    tdef.AddColumn({.name = u"Id"}).SetColumnCount(columns);
    const int page = tdef.AddTo(file).front();
    const int data = TdefBuilder::AddDataPage(file, page, 3);
    file.Put16(data, Generation::kRowCountOffset, rows);
    for (int i = 0; i < 4; ++i) file.AddPage();  // room for the claimed descriptors within the file length

    OpenedFile<Generation> opened(file);
    opened.Scan();
    TempDir out;
    const bool exported = opened.engine().ExportTableText(page, u"T", 0, (out / "db.mdb").u16string());
    const fs::path csv = out / "dbmdb" / "T.csv";
    const std::vector<uint8_t> bytes = fs::exists(csv) ? ReadWholeFile(csv) : std::vector<uint8_t>();
    lines = std::count(bytes.begin(), bytes.end(), uint8_t{'\n'});
    return exported;
  }
};
TYPED_TEST_SUITE(TextExportDamage, BothGenerations);

}  // namespace

TYPED_TEST(TextExportDamage, RowsPastWhatAPageHoldsAreNotWritten) {
  const long rowsPerPage = TypeParam::kPageSize == 4096 ? 2040 : 1019;
  long lines = 0;
  ASSERT_TRUE(this->Export(1, 0xFFFF, lines));
  EXPECT_EQ(lines, 1 + rowsPerPage);  // the header line, then one line per row the directory can hold
  ASSERT_TRUE(this->Export(1, 3, lines));
  EXPECT_EQ(lines, 1 + 3);
}

TYPED_TEST(TextExportDamage, ADefinitionOfMoreColumnsThanARowHoldsIsNotExported) {
  long lines = 0;
  EXPECT_TRUE(this->Export(255, 2, lines));
  EXPECT_EQ(lines, 1 + 2);
  EXPECT_FALSE(this->Export(256, 2, lines));
  EXPECT_EQ(lines, 0);  // no file made
}

#include <gtest/gtest.h>

#include "engine/pages/FileGeneration.h"
#include "tests/engine/ScanFixture.h"
#include "tests/support/SampleTable.h"

// Auto Detect: a header that names an Access file decides by its version byte; one
// that does not (zeroed, overwritten) leaves it to the size of the pages the file
// shows; a file without any page is no Access file.
namespace {

GenerationChoice Detect(const std::vector<uint8_t>& bytes) {
  TempDir dir;
  WriteWholeFile(dir / "file.mdb", bytes);
  CFile file;
  EXPECT_TRUE(file.Open((dir / "file.mdb").u16string(), CFile::modeRead));
  return DetectGeneration(file);
}

std::vector<uint8_t> WithHeaderZeroed(SyntheticFile file) {
  std::fill(file.Page(0).begin(), file.Page(0).end(), 0);
  return file.Bytes();
}

SyntheticFile WithTable(SyntheticFile file) {
  SampleTable::AddTo(file, {.rows = 30});
  return file;
}

}  // namespace

TEST(FileGeneration, AZeroedHeaderIsTakenByThePageSize) {
  const GenerationChoice jet4 = Detect(WithHeaderZeroed(WithTable(SyntheticFile::Jet4())));
  EXPECT_EQ(jet4.format, 4);
  EXPECT_TRUE(jet4.fromPageSize);
  const GenerationChoice jet3 = Detect(WithHeaderZeroed(WithTable(SyntheticFile::Jet3())));
  EXPECT_EQ(jet3.format, 3);
  EXPECT_TRUE(jet3.fromPageSize);
}

TEST(FileGeneration, ANamedHeaderDecidesByItsVersionByte) {
  // A Jet 4 header over Jet 3 pages: the header is believed.
  SyntheticFile jet3Pages = WithTable(SyntheticFile::Jet3());
  jet3Pages.Put8(0, 0x14, 1);
  const GenerationChoice named = Detect(jet3Pages.Bytes());
  EXPECT_EQ(named.format, 4);
  EXPECT_FALSE(named.fromPageSize);
  // The byte at 1024 of a named header still refuses the file.
  SyntheticFile refused = WithTable(SyntheticFile::Jet4());
  refused.Put8(0, 1024, 7);
  EXPECT_EQ(Detect(refused.Bytes()).format, 0);
}

// Whatever its header bytes say, a file in which no page shows is no Access file:
// no engine would find anything in it.
TEST(FileGeneration, AFileWithoutAnyPageIsNoAccessFile) {
  std::vector<uint8_t> version2(8192, 0);
  version2[0x14] = 2;
  const std::vector<uint8_t> noPages[] = {{}, std::vector<uint8_t>(8192, 0), version2, std::vector<uint8_t>(3000, 'a')};
  for (const std::vector<uint8_t>& bytes : noPages) {
    SCOPED_TRACE(bytes.size());
    const GenerationChoice choice = Detect(bytes);
    EXPECT_EQ(choice.format, 0);
    EXPECT_TRUE(choice.noAccessPages);
  }
}

// A large file is looked at by its two ends first; pages found only in between
// still decide, and only a file without any page anywhere is refused.
TEST(FileGeneration, PagesOnlyInTheMiddleOfALargeFileAreFound) {
  constexpr size_t kLarge = 40u << 20;
  const std::vector<uint8_t> empty(kLarge, 0);
  EXPECT_TRUE(Detect(empty).noAccessPages);

  for (SyntheticFile file : {SyntheticFile::Jet3(), SyntheticFile::Jet4()}) {
    const std::vector<uint8_t> pages = WithHeaderZeroed(WithTable(file));
    std::vector<uint8_t> large(kLarge, 0);
    std::copy(pages.begin(), pages.end(), large.begin() + kLarge / 2);
    const GenerationChoice choice = Detect(large);
    EXPECT_FALSE(choice.noAccessPages);
    EXPECT_EQ(choice.format, file.pageSize() == 2048 ? 3 : 4);
    EXPECT_TRUE(choice.fromPageSize);
  }
}

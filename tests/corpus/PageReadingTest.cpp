#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/pages/PageReader.h"
#include "tests/corpus/MdbToolsReader.h"
#include "tests/support/Corpus.h"
#include "tests/support/EngineFactory.h"
#include "tests/support/SyntheticFile.h"
#include "tests/support/TempDir.h"

namespace {

// The geometry the scan gives an intact file.
void SetGeometry(MdbParent& engine, const std::filesystem::path& file) {
  engine.m_nFileLength = std::filesystem::file_size(file);
  engine.m_nPageCount = engine.m_nFileLength / PageSizeFor(file);
  engine.m_nPageBase = 0;
}

}  // namespace

TEST(CorpusPages, EveryFileOpensAndEveryPageReads) {
  SKIP_WITHOUT_CORPUS();
  auto files = CorpusFiles();
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    auto engine = MakeEngineFor(file);
    ASSERT_TRUE(engine->OpenDatabaseFile(file.u16string()));
    SetGeometry(*engine, file);
    for (uint64_t p = 1; p < engine->m_nPageCount; ++p) ASSERT_TRUE(engine->ReadPage(static_cast<int>(p))) << p;
  }
}

// Encodes every page but the header the way the database engine does; every data
// and definition page must then read back exactly as in the original.
TEST(CorpusPages, EncodedCopyReadsBackByteForByte) {
  SKIP_WITHOUT_CORPUS();
  const char* names[] = {"V1997/testV1997.mdb", "V2000/testV2000.mdb", "V2003/test2V2003.mdb",
                         "V2007/testV2007.accdb", "V2010/testV2010.accdb", "V2019/testV2019.accdb"};
  const uint32_t realKey = 0x5EED1234;
  TempDir dir;
  for (const char* name : names) {
    auto original = CorpusFolder() / name;
    if (!std::filesystem::exists(original)) continue;
    SCOPED_TRACE(name);
    unsigned pageSize = PageSizeFor(original);
    std::vector<uint8_t> bytes = ReadWholeFile(original);
    std::vector<uint8_t> encoded = bytes;
    size_t pages = bytes.size() / pageSize;
    for (size_t p = 1; p < pages; ++p) CryptPage(encoded.data() + p * pageSize, pageSize, realKey, static_cast<int>(p));
    uint32_t stored = realKey ^ PageKeyMask1;
    std::memcpy(encoded.data() + 0x3E, &stored, 4);
    auto copy = dir / std::filesystem::path(name).filename();
    WriteWholeFile(copy, encoded);

    auto engine = MakeEngineFor(copy);
    EXPECT_EQ(engine->m_dwPageKey, stored);
    ASSERT_TRUE(engine->OpenDatabaseFile(copy.u16string()));
    SetGeometry(*engine, copy);
    int checked = 0;
    for (size_t p = 1; p < pages; ++p) {
      const uint8_t* want = bytes.data() + p * pageSize;
      if (want[0] != 1 && want[0] != 2) continue;
      ASSERT_TRUE(engine->ReadPage(static_cast<int>(p)));
      ASSERT_EQ(0, std::memcmp(engine->m_pPageBuf, want, pageSize)) << "page " << p;
      ++checked;
    }
    EXPECT_GT(checked, 0);

    // The reference reader sees the same tables in the encoded copy: a check of the
    // encoding itself.
    if (mdbtools::Installed()) {
      auto before = mdbtools::Tables(original);
      auto after = mdbtools::Tables(copy);
      EXPECT_FALSE(before.empty());
      EXPECT_EQ(before, after);
    }
  }
  if (!mdbtools::Installed()) GTEST_SKIP() << "mdbtools not installed: the encoding was checked by our reader only";
}

TEST(CorpusPages, EncryptedFilesReadWithoutHarm) {
  SKIP_WITHOUT_CORPUS();
  for (const auto& file : CorpusFiles()) {
    if (!IsEncryptedCorpusFile(file)) continue;
    auto before = ReadWholeFile(file);
    auto engine = MakeEngineFor(file);
    ASSERT_TRUE(engine->OpenDatabaseFile(file.u16string()));
    SetGeometry(*engine, file);
    for (uint64_t p = 1; p < engine->m_nPageCount; ++p) engine->ReadPage(static_cast<int>(p));
    EXPECT_EQ(ReadWholeFile(file), before);
  }
}

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/Mdb_Info.h"
#include "engine/PageReader.h"
#include "tests/support/SyntheticFile.h"
#include "tests/support/TempDir.h"

namespace {

constexpr unsigned kPage = Mdb_Info::kPageSize;

// Opens a file in a fresh engine with the geometry the scan would give it.
void Open(Mdb_Info& engine, const std::filesystem::path& path, uint32_t storedKey, int base = 0) {
  engine.m_dwPageKey = storedKey;
  ASSERT_TRUE(engine.OpenDatabaseFile(path.u16string()));
  engine.m_nFileLength = std::filesystem::file_size(path);
  engine.m_nPageCount = engine.m_nFileLength / kPage;
  engine.m_nPageBase = base;
}

std::vector<uint8_t> Buffer(const Mdb_Info& engine) {
  return std::vector<uint8_t>(engine.m_pPageBuf, engine.m_pPageBuf + kPage);
}

SyntheticFile ThreePages() {
  SyntheticFile f = SyntheticFile::Jet4();
  int data = f.AddPage(1);
  f.Put32(data, 4, 2);
  f.Put16(data, 12, 3);
  int tdef = f.AddPage(2);
  f.Put32(tdef, 100, 0xDEADBEEF);
  return f;
}

}  // namespace

TEST(ReadPage, RefusesPageZeroNegativeAndPastTheEnd) {
  TempDir dir;
  ThreePages().Write(dir / "a.mdb");
  Mdb_Info engine;
  Open(engine, dir / "a.mdb", PageKeyMask1);
  std::memset(engine.m_pPageBuf, 0x5A, kPage);
  for (int page : {0, -1, -4096, 4}) {
    EXPECT_FALSE(engine.ReadPage(page)) << page;
    EXPECT_EQ(engine.m_pPageBuf[0], 0x5A) << "buffer touched by page " << page;
  }
  EXPECT_TRUE(engine.ReadPage(1));
  EXPECT_EQ(engine.m_pPageBuf[0], 1);
}

TEST(ReadPage, BeforeAnyGeometryEveryPageIsRefused) {
  TempDir dir;
  ThreePages().Write(dir / "a.mdb");
  Mdb_Info engine;
  ASSERT_TRUE(engine.OpenDatabaseFile((dir / "a.mdb").u16string()));
  EXPECT_FALSE(engine.ReadPage(1));
}

TEST(ReadPage, PageAtTheCountReadsTheTailAndZeros) {
  TempDir dir;
  SyntheticFile f = ThreePages();
  // Exactly three pages: page 3 lies past the end and reads as zeros.
  f.Write(dir / "exact.mdb");
  Mdb_Info exact;
  Open(exact, dir / "exact.mdb", PageKeyMask1);
  std::memset(exact.m_pPageBuf, 0x5A, kPage);
  EXPECT_TRUE(exact.ReadPage(3));
  EXPECT_EQ(Buffer(exact), std::vector<uint8_t>(kPage, 0));

  // r trailing bytes: page 3 holds them, then zeros.
  f.Write(dir / "tail.mdb", {}, {7, 8, 9});
  Mdb_Info tail;
  Open(tail, dir / "tail.mdb", PageKeyMask1);
  EXPECT_TRUE(tail.ReadPage(3));
  std::vector<uint8_t> want(kPage, 0);
  want[0] = 7, want[1] = 8, want[2] = 9;
  EXPECT_EQ(Buffer(tail), want);
}

TEST(ReadPage, ZerosPastTheEndGoThroughBothAttemptsWhenEncoded) {
  TempDir dir;
  SyntheticFile f = ThreePages();
  const uint32_t realKey = 0x11223344;
  f.EncodePages(realKey);
  f.Write(dir / "enc.mdb");
  Mdb_Info engine;
  Open(engine, dir / "enc.mdb", realKey ^ PageKeyMask1);
  ASSERT_TRUE(engine.ReadPage(3));
  std::vector<uint8_t> first(kPage, 0), second(kPage, 0);
  CryptPage(first.data(), kPage, realKey, 3);
  CryptPage(second.data(), kPage, realKey ^ PageKeyMask2, 3);
  ASSERT_NE(first[0], 1);
  ASSERT_NE(first[0], 2);
  EXPECT_EQ(Buffer(engine), second);
}

TEST(ReadPage, ShiftedBaseReadsFurtherOnAndNeverDecodes) {
  TempDir dir;
  SyntheticFile f = ThreePages();
  f.EncodePages(0x01020304);
  std::vector<uint8_t> junk(100, 0xEE);
  f.Write(dir / "shifted.mdb", junk);
  Mdb_Info engine;
  Open(engine, dir / "shifted.mdb", 0x01020304 ^ PageKeyMask1, 100);
  ASSERT_TRUE(engine.ReadPage(2));
  EXPECT_EQ(Buffer(engine), f.Page(2));  // the encoded bytes as stored, not decoded
}

TEST(ReadPage, FilesOver2GiBAreRefusedPastPage524287) {
  TempDir dir;
  ThreePages().Write(dir / "a.mdb");
  Mdb_Info engine;
  Open(engine, dir / "a.mdb", PageKeyMask1);
  engine.m_nPageCount = 600000;  // as for a file of about 2.3 GiB, without making one
  std::memset(engine.m_pPageBuf, 0x5A, kPage);
  EXPECT_FALSE(engine.ReadPage(524288));
  EXPECT_FALSE(engine.ReadPage(599999));
  EXPECT_EQ(engine.m_pPageBuf[0], 0x5A);
  EXPECT_TRUE(engine.ReadPage(524287));
}

TEST(ReadPage, KeyOfZeroNeverDecodes) {
  TempDir dir;
  SyntheticFile f = ThreePages();
  f.Put8(2, 0, 0x44);  // a page of another type: it would be decoded if anything were
  f.Write(dir / "a.mdb");
  for (uint32_t stored : {0u, PageKeyMask1}) {
    Mdb_Info engine;
    Open(engine, dir / "a.mdb", stored);
    ASSERT_TRUE(engine.ReadPage(2));
    EXPECT_EQ(Buffer(engine), f.Page(2)) << std::hex << stored;
  }
}

TEST(ReadPage, DecodingAttempts) {
  TempDir dir;
  const uint32_t realKey = 0xCAFEBABE;
  SyntheticFile plain = ThreePages();
  int clearPage = plain.AddPage(1);      // stays in clear inside an encoded file
  int secondMask = plain.AddPage(2);     // encoded with the second mask
  plain.Put32(secondMask, 40, 0x12345678);
  int other = plain.AddPage(0x03);       // an index-like page

  SyntheticFile enc = plain;
  enc.EncodePages(realKey);
  enc.Page(clearPage) = plain.Page(clearPage);
  enc.Page(secondMask) = plain.Page(secondMask);
  CryptPage(enc.Page(secondMask).data(), kPage, realKey ^ PageKeyMask2, secondMask);
  enc.Write(dir / "enc.mdb");
  ASSERT_NE(enc.Page(secondMask)[0], 1);  // else it would count as written in clear
  ASSERT_NE(enc.Page(secondMask)[0], 2);

  Mdb_Info engine;
  Open(engine, dir / "enc.mdb", realKey ^ PageKeyMask1);
  for (int page : {1, 2, clearPage, secondMask}) {
    ASSERT_TRUE(engine.ReadPage(page));
    EXPECT_EQ(Buffer(engine), plain.Page(page)) << "page " << page;
  }
  // A page that decodes to neither type ends with the second attempt's bytes.
  ASSERT_TRUE(engine.ReadPage(other));
  const std::vector<uint8_t>& stored = enc.Page(other);
  ASSERT_NE(stored[0], 1);
  ASSERT_NE(stored[0], 2);
  std::vector<uint8_t> second = stored;
  CryptPage(second.data(), kPage, realKey ^ PageKeyMask2, other);
  EXPECT_EQ(Buffer(engine), second);
}

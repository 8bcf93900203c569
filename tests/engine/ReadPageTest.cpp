#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/CrackedRow.h"
#include "engine/jet4/Mdb_Info.h"
#include "engine/pages/PageReader.h"
#include "tests/support/RowBuilder.h"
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

// A page the buffer already holds is not read again; anything that changes what a
// read of it would give (the page, its place, the decoding, the key, the refusals,
// the open file) reads it afresh or refuses it, exactly as an engine that never
// held it does.
TEST(ReadPage, TheBufferedPageIsKeptOnlyWhileAReadWouldGiveTheSameBytes) {
  TempDir dir;
  const uint32_t realKey = 0x5EED1234;
  SyntheticFile f = ThreePages();
  f.EncodePages(realKey);
  f.Write(dir / "enc.mdb");

  const struct {
    const char* name;
    std::function<void(Mdb_Info&)> between;
    bool read;
  } cases[] = {
      {"nothing changed", [](Mdb_Info&) {}, true},
      {"another page read", [](Mdb_Info& e) { e.ReadPage(2); }, true},
      {"decoding turned off", [](Mdb_Info& e) { e.m_pageCensus.encoding = PageEncoding::Clear; }, true},
      {"no key", [](Mdb_Info& e) { e.m_dwPageKey = 0; }, true},
      {"page base moved", [](Mdb_Info& e) { e.m_nPageBase = 100; }, true},
      {"page count shrunk", [](Mdb_Info& e) { e.m_nPageCount = 0; }, false},
      {"file closed", [](Mdb_Info& e) { e.m_dbFile.Close(); }, false},
      {"buffer written and forgotten",
       [](Mdb_Info& e) {
         std::fill(e.m_pPageBuf, e.m_pPageBuf + kPage, 0x5A);
         e.m_bufferedPage.Forget();
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mdb_Info fresh, held;
    for (Mdb_Info* engine : {&fresh, &held}) {
      Open(*engine, dir / "enc.mdb", realKey ^ PageKeyMask1);
      engine->m_pageCensus.encoding = PageEncoding::Encoded;
    }
    ASSERT_TRUE(held.ReadPage(1));
    ASSERT_EQ(held.m_pPageBuf[0], 1) << "decoded";
    c.between(fresh);
    c.between(held);
    EXPECT_EQ(fresh.ReadPage(1), c.read);
    EXPECT_EQ(held.ReadPage(1), c.read);
    if (c.read) {
      EXPECT_EQ(Buffer(held), Buffer(fresh));
    }
  }
}

// The listing reads a definition page between two rows of the catalog's data page:
// the next row is read from the data page again, not from what the buffer holds.
TEST(ReadPage, RowsAreReadFromTheirPageAfterAnotherPageFilledTheBuffer) {
  TempDir dir;
  SyntheticFile f = SyntheticFile::Jet4();
  RowBuilder rows = RowBuilder::Jet4();
  rows.Fixed(4, 4);
  const int data = rows.AddDataPage(f, 2, {rows.Row({RowBuilder::U32(11)}), rows.Row({RowBuilder::U32(22)})});
  const int other = rows.AddDataPage(f, 2, {rows.Row({RowBuilder::U32(99)}), rows.Row({RowBuilder::U32(98)})});
  f.Write(dir / "rows.mdb");
  Mdb_Info engine;
  Open(engine, dir / "rows.mdb", 0);
  engine.m_vecColumns4 = rows.Columns4();
  engine.m_hdr4.columnCount = rows.columnCount();
  engine.m_nCurPage = data;

  std::vector<std::u16string> ids;
  for (int r = 0; r < 2; ++r) {
    const CrackedRow row = CrackedRow::Read(engine, r);
    ASSERT_TRUE(row);
    ASSERT_TRUE(engine.ReadPage(other));
    ids.push_back(engine.FormatFieldValue(0, row.values(), data, FormatPreview));
  }
  EXPECT_EQ(ids, (std::vector<std::u16string>{u"11", u"22"}));
}

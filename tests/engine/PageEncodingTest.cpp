#include <gtest/gtest.h>

#include "engine/pages/PageReader.h"
#include "tests/engine/ScanFixture.h"
#include "tests/support/RecoveredRows.h"
#include "tests/support/SampleTable.h"

// Whether a file's pages are encoded is decided once per file from the pages: a
// damaged key field leaves clear pages as they are stored, and an encoded file is
// decoded as before.
namespace {

template <class Generation>
class PageEncodingDecision : public ::testing::Test {
 protected:
  // A sample table of 60 rows over six data pages, and an index page.
  PageEncodingDecision() : m_synthetic(Generation::File()) {
    m_table = SampleTable::AddTo(m_synthetic, {.rows = 60});
    m_indexPage = m_synthetic.AddPage(4);
    m_synthetic.Put8(m_indexPage, 1, 1);
  }

  // A stored key whose real key turns the clear data page into a page that reads
  // as a table definition when decoded: the kind of damage that made phantom
  // definitions and lost that page's rows.
  uint32_t KeyThatDecodesIntoADefinition(int page) {
    for (uint32_t key = 1;; ++key) {
      std::vector<uint8_t> bytes = m_synthetic.Page(page);
      CryptPage(bytes.data(), Generation::kPageSize, key, page);
      if (bytes[0] == 2) return key ^ PageKeyMask1;
    }
  }

  size_t RowsBack(const SyntheticFile& damaged) {
    TempDir dir;
    m_synthetic.Write(dir / "intact.mdb");
    damaged.Write(dir / "damaged.mdb");
    const auto intact = recovery::ReadIntact(dir / "intact.mdb", {m_table.tdefPage});
    EXPECT_EQ(recovery::IntactRowCount(intact), 60u);
    return recovery::RecoveredRows(intact, recovery::ReadAdvanced(dir / "damaged.mdb"));
  }

  SyntheticFile m_synthetic;
  SampleTable m_table;
  int m_indexPage = 0;
};
TYPED_TEST_SUITE(PageEncodingDecision, BothGenerations);

}  // namespace

TYPED_TEST(PageEncodingDecision, ADamagedKeyLeavesClearPagesAsStored) {
  const int victim = this->m_table.dataPages[2];
  SyntheticFile damaged = this->m_synthetic;
  damaged.SetStoredKey(this->KeyThatDecodesIntoADefinition(victim));
  OpenedFile<TypeParam> file(damaged);
  ASSERT_NE(file.Scan(), nullptr);
  auto& engine = file.engine();

  EXPECT_EQ(engine.m_pageCensus.encoding, PageEncoding::Clear);
  EXPECT_EQ(file.TdefList(), std::vector<int>{this->m_table.tdefPage});  // no phantom definition
  for (int page : {victim, this->m_indexPage}) {
    ASSERT_TRUE(engine.ReadPage(page));
    EXPECT_EQ(std::vector<uint8_t>(engine.m_pPageBuf, engine.m_pPageBuf + TypeParam::kPageSize), damaged.Page(page))
        << "page " << page;
  }
  EXPECT_EQ(engine.m_damageLog.notes(),
            std::vector<std::u16string>{
                u"The page key in the file header does not fit the pages: they are read as stored, without decoding."});
  EXPECT_EQ(this->RowsBack(damaged), 60u);
}

TYPED_TEST(PageEncodingDecision, EncodedPagesAreStillDecoded) {
  SyntheticFile encoded = this->m_synthetic;
  encoded.EncodePages(0x0BADF00D);
  OpenedFile<TypeParam> file(encoded);
  ASSERT_NE(file.Scan(), nullptr);
  auto& engine = file.engine();
  EXPECT_EQ(engine.m_pageCensus.encoding, PageEncoding::Encoded);
  EXPECT_EQ(file.TdefList(), std::vector<int>{this->m_table.tdefPage});
  EXPECT_TRUE(engine.m_damageLog.notes().empty());
  EXPECT_EQ(this->RowsBack(encoded), 60u);
}

// An encoded file may hold data pages in clear; the pages as a whole decide, and
// each page is read as the page reader's rule reads it.
TYPED_TEST(PageEncodingDecision, AClearPageAmongEncodedOnesIsReadAsStored) {
  SyntheticFile encoded = this->m_synthetic;
  encoded.EncodePages(0x0BADF00D);
  const int clear = this->m_table.dataPages[1];
  encoded.Page(clear) = this->m_synthetic.Page(clear);
  OpenedFile<TypeParam> file(encoded);
  ASSERT_NE(file.Scan(), nullptr);
  EXPECT_EQ(file.engine().m_pageCensus.encoding, PageEncoding::Encoded);
  EXPECT_EQ(this->RowsBack(encoded), 60u);
}

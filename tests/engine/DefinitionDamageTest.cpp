#include <gtest/gtest.h>

#include <random>

#include "platform/core/WideText.h"
#include "tests/engine/ScanFixture.h"

// Damaged copies of a small file with two tables: flipped bytes, huge counts,
// looping chains, zeroed pages and truncations. The scan, the walks, the owned-pages
// maps and the definition loads must come back (under the sanitizers: without a read
// outside a buffer) and never write to the file.
namespace {

template <class Generation>
class DefinitionDamage : public ::testing::Test {
 protected:
  static SyntheticFile Intact() {
    SyntheticFile file = Generation::File();
    TdefBuilder big = Generation::Tdef();
    for (uint16_t i = 0; i < 40; ++i) {
      big.AddColumn({.name = std::u16string(50, u'c') + text::Number(i), .type = static_cast<uint8_t>(i % 2 ? 4 : 10),
                     .number = i, .orderKey = i, .flags = static_cast<uint8_t>(i % 2 ? 0x13 : 0x02)});
    }
    big.AddRealIndex({0, 1}).AddRealIndex({3});
    big.AddLogicalIndex({.realIndex = 0, .flags = 1, .name = u"PrimaryKey"});
    big.AddLogicalIndex({.realIndex = 1, .flags = 2, .name = u"ForeignKey"});
    std::vector<int> bigPages = big.AddTo(file);
    TdefBuilder small = Generation::Tdef();
    small.AddColumn({.name = u"Id"}).AddColumn({.name = u"Name", .type = 10, .number = 1, .orderKey = 1, .flags = 2});
    std::vector<int> smallPages = small.AddTo(file);
    std::vector<int> bigData, smallData;
    for (int i = 0; i < 4; ++i) bigData.push_back(TdefBuilder::AddDataPage(file, bigPages.front(), 5));
    for (int i = 0; i < 3; ++i) smallData.push_back(TdefBuilder::AddDataPage(file, smallPages.front(), 2));
    big.SetOwnedPagesMap(TdefBuilder::AddInlineMap(file, {bigData[0], bigData[2]})).WriteTo(file, bigPages);
    int map = TdefBuilder::AddMapPage(file, {TdefBuilder::PagedMapRow(file, {smallData[1]})});
    small.SetOwnedPagesMap(TdefBuilder::MapField(map, 0)).WriteTo(file, smallPages);
    return file;
  }

  // Everything the listing and the preview do with definitions and walks.
  static void Exercise(typename Generation::Engine& engine, const std::vector<int>& tdefs) {
    engine.m_bLoadIndexes = 1;
    for (int page : tdefs) {
      engine.LoadTableDefinition(page);
      engine.FindNameColumn(page);
      engine.FindColumnIndex(page, u"Id");
      for (int c = -1; c < 45; ++c) engine.GetColumnName(c);
      for (int64_t n = 1; n < 100 && engine.SeekDataPage(page, n); ++n) engine.CurrentPageIsStale();
      engine.CountTableRows(page);
    }
    engine.BuildDefaultCatalogColumns();
  }

  static void Run(const std::vector<uint8_t>& bytes) {
    OpenedFile<Generation> file(bytes);
    auto& engine = file.engine();
    engine.m_dwPageKey = 0;
    file.Scan();
    std::vector<int> tdefs = file.TdefList();
    for (int p = 1; p < 12; ++p) tdefs.push_back(p);  // a damaged page may have lost its type
    Exercise(engine, tdefs);
  }
};
TYPED_TEST_SUITE(DefinitionDamage, BothGenerations);

}  // namespace

TYPED_TEST(DefinitionDamage, FlippedBytes) {
  const std::vector<uint8_t> intact = this->Intact().Bytes();
  std::mt19937 random(20240611);
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bytes = intact;
    std::uniform_int_distribution<size_t> place(TypeParam::kPageSize, bytes.size() - 1);
    const int flips = 1 + round % 40;
    for (int i = 0; i < flips; ++i) bytes[place(random)] = static_cast<uint8_t>(random());
    this->Run(bytes);
  }
}

TYPED_TEST(DefinitionDamage, HugeCountsLoopsZerosAndTruncations) {
  const SyntheticFile intact = this->Intact();
  const unsigned pageSize = TypeParam::kPageSize;
  const bool jet4 = pageSize == 4096;
  const size_t countsAt = jet4 ? 45 : 25;  // column, logical and real index counts follow
  std::vector<std::vector<uint8_t>> damaged;
  for (uint32_t huge : {0xFFFFu, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 336u, 250u}) {
    for (size_t field : {countsAt, countsAt + 2, countsAt + 6}) {
      SyntheticFile f = intact;
      if (field == countsAt) f.Put16(1, field, static_cast<uint16_t>(huge));
      else f.Put32(1, field, huge);
      damaged.push_back(f.Bytes());
    }
  }
  for (uint32_t next : {1u, 2u, 0xFFFFFFFFu, 3u}) {  // chains that loop, leave the file or jump
    SyntheticFile f = intact;
    f.Put32(2, 4, next);
    damaged.push_back(f.Bytes());
  }
  for (int page = 1; page < intact.pageCount(); ++page) {
    SyntheticFile f = intact;
    std::fill(f.Page(page).begin(), f.Page(page).end(), 0xFF);
    damaged.push_back(f.Bytes());
  }
  const std::vector<uint8_t> whole = intact.Bytes();
  for (size_t cut = pageSize; cut < whole.size(); cut += pageSize / 3) {
    damaged.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
  }
  for (const std::vector<uint8_t>& bytes : damaged) this->Run(bytes);
}

TYPED_TEST(DefinitionDamage, TheFileIsNeverWritten) {
  TempDir dir;
  this->Intact().Write(dir / "file.mdb");
  const std::vector<uint8_t> before = ReadWholeFile(dir / "file.mdb");
  {
    typename TypeParam::Engine engine;
    ASSERT_TRUE(engine.OpenDatabaseFile((dir / "file.mdb").u16string()));
    int* list = engine.ScanAllPages();
    std::vector<int> tdefs(list, list + engine.m_nTdefCount);
    engine.FreeBuffer(list);
    this->Exercise(engine, tdefs);
  }
  EXPECT_EQ(ReadWholeFile(dir / "file.mdb"), before);
}

#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/ScanFixture.h"
#include "tests/support/RowBuilder.h"

// Access leaves a freed data page naming its old table; the table's owned-pages map
// tells such a page apart, and the walk reports it as stale so its rows read as
// deleted. Without a map that can be read, the rows the definition counts decide:
// the pages naming the table make them up, and the log says the map was lost.
namespace {

template <class Generation>
class StaleDataPages : public ::testing::Test {
 protected:
  // A table of one Long Integer column whose definition is at page 1, with data
  // pages 2 (2 rows, owned) and 3 (3 rows, freed), the definition counting
  // `rowCount` rows, and the map written by `map` (which returns the header field).
  std::vector<int> Walk(const std::function<uint32_t(SyntheticFile&)>& map, uint32_t rowCount = 2) {
    SyntheticFile synthetic = Generation::File();
    TdefBuilder tdef = Generation::Tdef();
    tdef.AddColumn({.name = u"Id"}).SetRowCount(rowCount);
    std::vector<int> pages = tdef.AddTo(synthetic);
    RowBuilder rows = (Generation::kPageSize == 4096 ? RowBuilder::Jet4() : RowBuilder::Jet3()).Fixed(4, 4);
    for (uint32_t count : {2u, 3u}) {
      std::vector<RowBuilder::Bytes> page;
      for (uint32_t r = 0; r < count; ++r) page.push_back(rows.Row({RowBuilder::U32(10 * count + r)}));
      rows.AddDataPage(synthetic, static_cast<uint32_t>(pages.front()), page);
    }
    tdef.SetOwnedPagesMap(map(synthetic));
    tdef.WriteTo(synthetic, pages);
    return StalePagesOfWalk(synthetic, pages.front());
  }

  // The data pages of the table that the walk reports stale, in walk order.
  std::vector<int> StalePagesOfWalk(const SyntheticFile& synthetic, int table) {
    OpenedFile<Generation> file(synthetic);
    file.Scan();
    auto& engine = file.engine();
    std::vector<int> stale;
    for (int64_t n = 1; engine.SeekDataPage(table, n); ++n) {
      if (engine.CurrentPageIsStale()) stale.push_back(engine.m_nCurPage);
      // The walk's page is in the page buffer, whatever the map needed to read.
      EXPECT_EQ(engine.m_pPageBuf[0], 1);
      EXPECT_EQ(engine.m_nPageRows, engine.m_nCurPage);
    }
    m_notes = engine.m_damageLog.notes();
    return stale;
  }

  // What the last walk told the log.
  std::vector<std::u16string> m_notes;
};
TYPED_TEST_SUITE(StaleDataPages, BothGenerations);

}  // namespace

TYPED_TEST(StaleDataPages, InlineMap) {
  EXPECT_EQ(this->Walk([](SyntheticFile& f) { return TdefBuilder::AddInlineMap(f, {2}); }), std::vector<int>{3});
  EXPECT_TRUE(this->Walk([](SyntheticFile& f) { return TdefBuilder::AddInlineMap(f, {2, 3}); }).empty());
}

TYPED_TEST(StaleDataPages, InlineMapStartingFurtherOn) {
  auto map = [](SyntheticFile& f) {
    return TdefBuilder::MapField(TdefBuilder::AddMapPage(f, {TdefBuilder::InlineMapRow(3, {3}, 8)}), 0);
  };
  EXPECT_EQ(this->Walk(map), std::vector<int>{2});
}

TYPED_TEST(StaleDataPages, PagedMap) {
  auto map = [](SyntheticFile& f) {
    return TdefBuilder::MapField(TdefBuilder::AddMapPage(f, {TdefBuilder::PagedMapRow(f, {3})}), 0);
  };
  EXPECT_EQ(this->Walk(map), std::vector<int>{2});
}

// The map is any row of its page: a later row ends where the row before it starts.
TYPED_TEST(StaleDataPages, MapInALaterRow) {
  auto map = [](SyntheticFile& f) {
    std::vector<uint8_t> other = TdefBuilder::InlineMapRow(0, {3}, 8);
    int page = TdefBuilder::AddMapPage(f, {other, TdefBuilder::InlineMapRow(0, {2}, 8)});
    return TdefBuilder::MapField(page, 1);
  };
  EXPECT_EQ(this->Walk(map), std::vector<int>{3});
}

TYPED_TEST(StaleDataPages, WithoutAMapTheRowCountDecides) {
  const unsigned pageSize = TypeParam::kPageSize;
  const size_t rowTable = TypeParam::kRowCountOffset + 2;
  struct Case {
    const char* what;
    std::function<uint32_t(SyntheticFile&)> map;
  } cases[] = {
      {"no map", [](SyntheticFile&) { return 0u; }},
      {"map page past the end", [](SyntheticFile&) { return TdefBuilder::MapField(500, 0); }},
      {"map page not a data page",
       [](SyntheticFile& f) {
         uint32_t field = TdefBuilder::AddInlineMap(f, {2});
         f.Page(static_cast<int>(field >> 8))[0] = 4;
         return field;
       }},
      {"row past the page's rows",
       [](SyntheticFile& f) { return TdefBuilder::AddInlineMap(f, {2}) + 1; }},
      {"deleted row",
       [&](SyntheticFile& f) {
         uint32_t field = TdefBuilder::AddInlineMap(f, {2});
         int page = static_cast<int>(field >> 8);
         f.Put16(page, rowTable, static_cast<uint16_t>(f.Page(page)[rowTable] | f.Page(page)[rowTable + 1] << 8 | 0x8000));
         return field;
       }},
      {"unknown map type",
       [](SyntheticFile& f) {
         std::vector<uint8_t> row = TdefBuilder::InlineMapRow(0, {2}, 8);
         row[0] = 7;
         return TdefBuilder::MapField(TdefBuilder::AddMapPage(f, {row}), 0);
       }},
      {"row too short for its first page",
       [](SyntheticFile& f) { return TdefBuilder::MapField(TdefBuilder::AddMapPage(f, {{0, 1, 2}}), 0); }},
      {"empty row",
       [&](SyntheticFile& f) {
         int page = TdefBuilder::AddMapPage(f, {{}});
         f.Put16(page, rowTable, static_cast<uint16_t>(pageSize));
         return TdefBuilder::MapField(page, 0);
       }},
      {"bitmap page of another type",
       [](SyntheticFile& f) {
         std::vector<uint8_t> row = TdefBuilder::PagedMapRow(f, {2});
         f.Page(f.pageCount() - 1)[0] = 1;
         return TdefBuilder::MapField(TdefBuilder::AddMapPage(f, {row}), 0);
       }},
  };
  // A definition whose map cannot be read has lost it, and the log says so; the
  // pages naming the table make up the rows it counts: the freed page's rows too,
  // when it counts them, or none of them.
  const std::u16string unreadable = u"Table \"1\": its usage map cannot be read and was not used.";
  const std::u16string madeUp =
      u"Table \"1\": 5 rows of pages its usage map does not list were read as live rows, to make up the rows its "
      u"definition counts.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool noMap = std::string(c.what) == "no map";
    EXPECT_TRUE(this->Walk(c.map, 5).empty());
    EXPECT_EQ(this->m_notes, (noMap ? std::vector<std::u16string>{madeUp} : std::vector<std::u16string>{unreadable, madeUp}));
    EXPECT_EQ(this->Walk(c.map, 0), (std::vector<int>{2, 3}));
  }
}

// The relationship listing starts its walk by writing the table into the engine:
// the map followed is that table's, not the one of the walk before.
TYPED_TEST(StaleDataPages, EachTableIsJudgedByItsOwnMap) {
  SyntheticFile synthetic = TypeParam::File();
  TdefBuilder first = TypeParam::Tdef(), second = TypeParam::Tdef();
  first.AddColumn({.name = u"A"});
  second.AddColumn({.name = u"B"});
  int one = first.AddTo(synthetic).front();    // 1
  int two = second.AddTo(synthetic).front();   // 2
  TdefBuilder::AddDataPage(synthetic, one, 3);  // 3
  TdefBuilder::AddDataPage(synthetic, two, 4);  // 4
  TdefBuilder::AddDataPage(synthetic, two, 5);  // 5
  first.SetOwnedPagesMap(TdefBuilder::AddInlineMap(synthetic, {3})).WriteTo(synthetic, {one});
  second.SetOwnedPagesMap(TdefBuilder::AddInlineMap(synthetic, {5})).WriteTo(synthetic, {two});
  OpenedFile<TypeParam> file(synthetic);
  file.Scan();
  auto& engine = file.engine();

  ASSERT_TRUE(engine.SeekDataPage(one, 1));
  EXPECT_FALSE(engine.CurrentPageIsStale());
  EXPECT_FALSE(engine.SeekDataPage(one, 2));
  engine.m_nWalkTdef = two;
  ASSERT_TRUE(engine.SeekDataPage(one, 2));
  EXPECT_EQ(engine.m_nCurPage, 4);
  EXPECT_TRUE(engine.CurrentPageIsStale());
  ASSERT_TRUE(engine.SeekDataPage(one, 3));
  EXPECT_FALSE(engine.CurrentPageIsStale());
}

TYPED_TEST(StaleDataPages, NothingIsStaleOutsideAWalk) {
  SyntheticFile synthetic = TypeParam::File();
  TdefBuilder tdef = TypeParam::Tdef();
  tdef.AddColumn({.name = u"A"});
  std::vector<int> pages = tdef.AddTo(synthetic);
  int data = TdefBuilder::AddDataPage(synthetic, pages.front(), 1);
  int live = TdefBuilder::AddDataPage(synthetic, pages.front(), 1);
  tdef.SetOwnedPagesMap(TdefBuilder::AddInlineMap(synthetic, {live})).WriteTo(synthetic, pages);
  OpenedFile<TypeParam> file(synthetic);
  file.Scan();
  auto& engine = file.engine();

  engine.m_nWalkTdef = pages.front();
  engine.m_nCurPage = data;  // set by hand: no walk has looked for the map
  EXPECT_FALSE(engine.CurrentPageIsStale());
  ASSERT_TRUE(engine.SeekDataPage(pages.front(), 1));
  EXPECT_TRUE(engine.CurrentPageIsStale());
  engine.m_nCurPage = pages.front();  // not a data page of the table
  EXPECT_FALSE(engine.CurrentPageIsStale());
  file.Scan();  // a new scan forgets the map
  engine.m_nCurPage = data;
  EXPECT_FALSE(engine.CurrentPageIsStale());
}

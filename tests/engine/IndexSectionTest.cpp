#include <gtest/gtest.h>

#include "platform/core/WideText.h"
#include "tests/engine/ScanFixture.h"

namespace {

// Id (fixed), Code (variable), Name (variable), in descriptor order.
template <class Generation>
TdefBuilder ThreeColumns() {
  TdefBuilder tdef = Generation::Tdef();
  tdef.AddColumn({.name = u"Id", .type = 4, .number = 0, .orderKey = 0, .flags = 0x13});
  tdef.AddColumn({.name = u"Code", .type = 10, .number = 1, .orderKey = 1, .flags = 0x02});
  tdef.AddColumn({.name = u"Name", .type = 10, .number = 2, .orderKey = 2, .flags = 0x02});
  return tdef;
}

template <class Generation>
std::vector<MdbIndex> IndexesOf(const TdefBuilder& tdef, int* page = nullptr) {
  DefinitionFile<Generation> file(tdef);
  file.engine().m_bLoadIndexes = 1;
  EXPECT_TRUE(file.Load());
  if (page) *page = file.page();
  return file.engine().m_vecIndexes;
}

std::vector<std::u16string> Names(const std::vector<MdbIndex>& indexes) {
  std::vector<std::u16string> names;
  for (const MdbIndex& index : indexes) names.push_back(index.name);
  return names;
}

template <class Generation>
class IndexSection : public ::testing::Test {};
TYPED_TEST_SUITE(IndexSection, BothGenerations);

std::vector<uint8_t> Jet4NameEntry(std::u16string_view name) {
  std::vector<uint8_t> entry{static_cast<uint8_t>(name.size() * 2), 0};
  for (char16_t c : name) entry.insert(entry.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)});
  return entry;
}

}  // namespace

TYPED_TEST(IndexSection, PrimaryKeyOverTwoColumns) {
  TdefBuilder tdef = ThreeColumns<TypeParam>();
  tdef.AddRealIndex({0, 1}).AddLogicalIndex({.realIndex = 0, .flags = 1, .name = u"PrimaryKey"});
  int page = 0;
  std::vector<MdbIndex> indexes = IndexesOf<TypeParam>(tdef, &page);

  ASSERT_EQ(indexes.size(), 1u);
  EXPECT_EQ(indexes[0].name, u"PrimaryKey");
  EXPECT_EQ(indexes[0].columns, u"Id , Code ");
  EXPECT_EQ(indexes[0].tdefPage, page);
  EXPECT_EQ(indexes[0].primary, 1);
  EXPECT_EQ(indexes[0].unique, 1);
  EXPECT_EQ(indexes[0].foreignKey, 0);
}

TYPED_TEST(IndexSection, ForeignKeysAndMapsNamingMissingColumns) {
  TdefBuilder tdef = ThreeColumns<TypeParam>();
  tdef.AddRealIndex({2, 7}).AddLogicalIndex({.realIndex = 0, .flags = 2, .name = u"FK"});
  std::vector<MdbIndex> indexes = IndexesOf<TypeParam>(tdef);

  ASSERT_EQ(indexes.size(), 1u);
  EXPECT_EQ(indexes[0].columns, u"Name ");  // column 7 does not exist
  EXPECT_EQ(indexes[0].foreignKey, 1);
  EXPECT_EQ(indexes[0].primary, 0);
}

// Map entries name columns by number, which stays with a column when an earlier
// column is deleted: here column 1 is gone, so the second descriptor is number 2.
TYPED_TEST(IndexSection, MapsNameColumnsByTheirNumber) {
  TdefBuilder tdef = TypeParam::Tdef();
  tdef.AddColumn({.name = u"Id", .number = 0, .orderKey = 0});
  tdef.AddColumn({.name = u"Code", .number = 2, .orderKey = 1});
  tdef.AddRealIndex({2}).AddLogicalIndex({.realIndex = 0, .name = u"Ix"});
  tdef.AddRealIndex({1}).AddLogicalIndex({.realIndex = 1, .name = u"Gone"});
  std::vector<MdbIndex> indexes = IndexesOf<TypeParam>(tdef);
  ASSERT_EQ(indexes.size(), 2u);
  EXPECT_EQ(indexes[0].columns, u"Code ");
  EXPECT_EQ(indexes[1].columns, u"");  // the deleted column
}

TYPED_TEST(IndexSection, ReadOnlyWithTheSwitchAndGatheredOverLoads) {
  TdefBuilder tdef = ThreeColumns<TypeParam>();
  tdef.AddRealIndex({0}).AddLogicalIndex({.realIndex = 0, .name = u"Ix"});
  DefinitionFile<TypeParam> file(tdef);
  auto& engine = file.engine();
  ASSERT_TRUE(file.Load());
  EXPECT_TRUE(engine.m_vecIndexes.empty());
  EXPECT_TRUE(engine.m_vecRealIdx.empty());

  engine.m_bLoadIndexes = 1;
  ASSERT_TRUE(file.Load());
  ASSERT_TRUE(file.Load());
  EXPECT_EQ(Names(engine.m_vecIndexes), (std::vector<std::u16string>{u"Ix", u"Ix"}));
  ASSERT_EQ(engine.m_vecRealIdx.size(), 1u);
  ASSERT_EQ(engine.m_vecRealIdx[0].columns.size(), 10u);  // end markers included
  EXPECT_EQ(engine.m_vecRealIdx[0].columns[1].columnNumber, 0xFFFF);
}

// The whole section lies behind names that run into the next page of the chain.
TYPED_TEST(IndexSection, SectionOnTheNextPageOfTheChain) {
  TdefBuilder tdef = TypeParam::Tdef();
  for (uint16_t i = 0; i < 30; ++i) {
    tdef.AddColumn({.name = std::u16string(60, u'a') + text::Number(i), .number = i, .orderKey = i});
  }
  tdef.AddRealIndex({29, 3}).AddLogicalIndex({.realIndex = 0, .flags = 1, .name = u"PrimaryKey"});
  ASSERT_EQ(tdef.PagesNeeded(), 2u);
  std::vector<MdbIndex> indexes = IndexesOf<TypeParam>(tdef);
  ASSERT_EQ(indexes.size(), 1u);
  EXPECT_EQ(indexes[0].columns, std::u16string(60, u'a') + u"29 , " + std::u16string(60, u'a') + u"3 ");
}

TEST(Jet4IndexSection, FixedLengthColumnMakesTheIndexUnique) {
  TdefBuilder tdef = ThreeColumns<Jet4Generation>();
  tdef.AddRealIndex({0}).AddRealIndex({1});
  tdef.AddLogicalIndex({.realIndex = 0, .name = u"ById"}).AddLogicalIndex({.realIndex = 1, .name = u"ByCode"});
  std::vector<MdbIndex> indexes = IndexesOf<Jet4Generation>(tdef);
  ASSERT_EQ(indexes.size(), 2u);
  EXPECT_EQ(indexes[0].unique, 1);
  EXPECT_EQ(indexes[1].unique, 0);
}

// Names are taken by position among the names that are not empty: a blank one
// shifts the later ones, and the last index finds none and is dropped.
TEST(Jet4IndexSection, BlankNameShiftsTheLaterOnes) {
  TdefBuilder tdef = ThreeColumns<Jet4Generation>();
  tdef.AddRealIndex({0}).AddRealIndex({1}).AddRealIndex({2});
  tdef.AddLogicalIndex({.realIndex = 0, .name = u" A "});
  tdef.AddLogicalIndex({.realIndex = 1, .name = u"   "});
  tdef.AddLogicalIndex({.realIndex = 2, .name = u"C"});
  std::vector<MdbIndex> indexes = IndexesOf<Jet4Generation>(tdef);
  EXPECT_EQ(Names(indexes), (std::vector<std::u16string>{u"A", u"C"}));
  ASSERT_EQ(indexes.size(), 2u);
  EXPECT_EQ(indexes[1].columns, u"Code ");  // the second logical entry's map, the third entry's name
}

TEST(Jet4IndexSection, BadNameLengthLosesEveryLaterName) {
  for (std::vector<uint8_t> bad : {std::vector<uint8_t>{0, 0}, {0x00, 0x02}, {0xFF, 0xFF}}) {
    TdefBuilder tdef = ThreeColumns<Jet4Generation>();
    tdef.AddRealIndex({0});
    tdef.AddLogicalIndex({.realIndex = 0, .name = u"A"});
    tdef.AddLogicalIndex({.realIndex = 0, .rawNameEntry = bad});
    tdef.AddLogicalIndex({.realIndex = 0, .rawNameEntry = Jet4NameEntry(u"C")});
    EXPECT_EQ(Names(IndexesOf<Jet4Generation>(tdef)), std::vector<std::u16string>{u"A"});
  }
}

TEST(Jet4IndexSection, RealIndexNumbersOutOfRange) {
  TdefBuilder tdef = ThreeColumns<Jet4Generation>();
  tdef.AddRealIndex({0});
  tdef.AddLogicalIndex({.realIndex = -1, .name = u"Negative"});
  tdef.AddLogicalIndex({.realIndex = 2, .name = u"NoSuchReal"});  // below the 3 names
  tdef.AddLogicalIndex({.realIndex = 0, .name = u"Fine"});
  std::vector<MdbIndex> indexes = IndexesOf<Jet4Generation>(tdef);
  EXPECT_EQ(Names(indexes), (std::vector<std::u16string>{u"NoSuchReal", u"Fine"}));
  ASSERT_EQ(indexes.size(), 2u);
  EXPECT_EQ(indexes[0].columns, u"");
  EXPECT_EQ(indexes[0].tdefPage, 0);
}

TEST(Jet4IndexSection, WrongMarkerEndsTheRealIndexes) {
  TdefBuilder tdef = ThreeColumns<Jet4Generation>();
  tdef.AddRealIndex({0}).SetRealIndexMarker(1924);
  tdef.AddLogicalIndex({.realIndex = 0, .name = u"Ix"});
  DefinitionFile<Jet4Generation> file(tdef);
  file.engine().m_bLoadIndexes = 1;
  ASSERT_TRUE(file.Load());
  EXPECT_TRUE(file.engine().m_vecRealIdx.empty());
  ASSERT_EQ(file.engine().m_vecLogicalIdx4.size(), 1u);
  EXPECT_EQ(file.engine().m_vecLogicalIdx4[0].unknown0[0], 1924 & 0xFF);  // read from the marker's place
}

TEST(Jet4IndexSection, HugeCountsInTheHeaderStopAtTheEndOfTheDefinition) {
  TdefBuilder tdef = ThreeColumns<Jet4Generation>();
  tdef.AddRealIndex({0}).AddLogicalIndex({.realIndex = 0, .name = u"Ix"});
  tdef.SetLogicalIndexCount(0xFFFFFFFFu);
  std::vector<MdbIndex> indexes = IndexesOf<Jet4Generation>(tdef);
  EXPECT_LE(indexes.size(), 1u);
}

TEST(Jet3IndexSection, NoUniqueFromFixedColumnsAndEveryRecordKept) {
  TdefBuilder tdef = ThreeColumns<Jet3Generation>();
  tdef.AddRealIndex({0});
  tdef.AddLogicalIndex({.realIndex = 0, .name = u"ById"});
  tdef.AddLogicalIndex({.realIndex = 5, .rawNameEntry = std::vector<uint8_t>{0}});  // no name, no real index
  std::vector<MdbIndex> indexes = IndexesOf<Jet3Generation>(tdef);
  ASSERT_EQ(indexes.size(), 2u);
  EXPECT_EQ(indexes[0].unique, 0);
  EXPECT_EQ(indexes[0].columns, u"Id ");
  EXPECT_EQ(indexes[1].name, u"");
  EXPECT_EQ(indexes[1].columns, u"");
  EXPECT_EQ(indexes[1].tdefPage, 0);
}

// A name of length 0 is stepped over: the next name is read from the next byte.
TEST(Jet3IndexSection, EmptyNameIsSteppedOver) {
  TdefBuilder tdef = ThreeColumns<Jet3Generation>();
  tdef.AddRealIndex({0}).AddRealIndex({1});
  tdef.AddLogicalIndex({.realIndex = 0, .rawNameEntry = std::vector<uint8_t>{0}});
  tdef.AddLogicalIndex({.realIndex = 1, .name = u"B"});
  std::vector<MdbIndex> indexes = IndexesOf<Jet3Generation>(tdef);
  EXPECT_EQ(Names(indexes), (std::vector<std::u16string>{u"B", u""}));
}

TEST(Jet3IndexSection, NamesAreWindows1252AndKeepTheirSpaces) {
  TdefBuilder tdef = ThreeColumns<Jet3Generation>();
  tdef.AddRealIndex({0});
  tdef.AddLogicalIndex({.realIndex = 0, .rawNameEntry = std::vector<uint8_t>{6, 0x80, ' ', 'I', 'd', 'x', ' '}});
  std::vector<MdbIndex> indexes = IndexesOf<Jet3Generation>(tdef);
  ASSERT_EQ(indexes.size(), 1u);
  EXPECT_EQ(indexes[0].name, u"\u20AC Idx ");
}

TEST(Jet3IndexSection, HugeCountsInTheHeaderStopAtTheEndOfTheDefinition) {
  TdefBuilder tdef = ThreeColumns<Jet3Generation>();
  tdef.AddRealIndex({0}).AddLogicalIndex({.realIndex = 0, .name = u"Ix"});
  tdef.SetLogicalIndexCount(0xFFFFFFFFu);
  std::vector<MdbIndex> indexes = IndexesOf<Jet3Generation>(tdef);
  EXPECT_LE(indexes.size(), 2048u / 20);
}

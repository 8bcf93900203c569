#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/WideText.h"
#include "tests/engine/RowFixture.h"
#include "tests/support/RowBuilder.h"

namespace {

template <class Generation>
class WriterSqlText : public ::testing::Test {
 protected:
  // Loads columns of the given types and names as a definition would.
  void Load(const std::vector<std::pair<uint8_t, std::u16string>>& columns) {
    RowBuilder rows = Generation::Rows();
    for (const auto& column : columns) rows.Fixed(column.first, 4);
    Generation::LoadColumns(engine, rows);
    for (size_t i = 0; i < columns.size(); ++i) StoredName(i) = columns[i].second;
  }
  std::u16string& StoredName(size_t i) {
    if constexpr (std::is_same_v<typename Generation::Engine, Mdb_Info>)
      return engine.m_vecColumns4[i].name.name;
    else
      return engine.m_vecColumns3[i].name.name;
  }

  typename Generation::Engine engine;
};
TYPED_TEST_SUITE(WriterSqlText, BothRowGenerations);

}  // namespace

TYPED_TEST(WriterSqlText, CreateTableNamesEveryColumnOnceAndMarksDuplicates) {
  this->Load({{4, u"ID"}, {10, u"Name"}, {10, u"Name"}});
  EXPECT_EQ(this->engine.BuildCreateTableSql(u"Orders"), u"Create TABLE  [Orders]([ID] Long,[Name] text,[Name_] text)");
  EXPECT_EQ(this->StoredName(2), u"Name_");

  this->Load({{4, u"A"}, {4, u"A"}, {4, u"A"}});
  EXPECT_EQ(this->engine.BuildCreateTableSql(u"T"), u"Create TABLE  [T]([A] Long,[A_] Long,[A__] Long)");
}

TYPED_TEST(WriterSqlText, NamesAreBracketedSafelyAndCut) {
  this->Load({{1, u"a]b"}, {2, std::u16string(70, u'x')}});
  EXPECT_EQ(this->engine.BuildCreateTableSql(u"x]; DROP TABLE [y"),
            u"Create TABLE  [x]]; DROP TABLE [y]([ab] YesNO,[" + std::u16string(64, u'x') + u"] Byte)");
}

TYPED_TEST(WriterSqlText, MoreThan255ColumnsGiveAnEmptyList) {
  std::vector<std::pair<uint8_t, std::u16string>> columns;
  for (int i = 0; i < 255; ++i) columns.push_back({4, u"C" + text::Number(i)});
  this->Load(columns);
  const std::u16string all = this->engine.BuildCreateTableSql(u"T");  // 255 stay
  EXPECT_TRUE(all.starts_with(u"Create TABLE  [T]([C0] Long,[C1] Long,")) << text::ToUtf8(all);
  EXPECT_TRUE(all.ends_with(u",[C254] Long)")) << text::ToUtf8(all);
  columns.push_back({4, u"C255"});
  this->Load(columns);
  EXPECT_EQ(this->engine.BuildCreateTableSql(u"T"), u"Create TABLE  [T]()");
  TypeParam::SetColumnCount(this->engine, 256);
  this->engine.BuildCreateTableSql(u"T");
  EXPECT_EQ(this->engine.RowValueCount(), 256u);  // the list stays; the count is 0
}

TYPED_TEST(WriterSqlText, TypeWordsFollowTheTypeByte) {
  const char16_t* words[] = {u"text",   u"YesNO", u"Byte",   u"Integer", u"Long",      u"Currency", u"float",
                             u"double", u"date",  u"binary", u"text",    u"OleObject", u"Memo"};
  for (uint8_t type = 0; type <= 12; ++type) EXPECT_EQ(this->engine.GetSqlTypeName(type), words[type]) << int(type);
  for (uint8_t type : {13, 14, 15, 17, 21, 128, 255}) EXPECT_EQ(this->engine.GetSqlTypeName(type), u"text");
  // A complex column's key, a Large Number and an extended date keep their kind.
  EXPECT_EQ(this->engine.GetSqlTypeName(18), u"Long");
  EXPECT_EQ(this->engine.GetSqlTypeName(19), u"BigInt");
  EXPECT_EQ(this->engine.GetSqlTypeName(20), u"date");
  // A Numeric column keeps every digit as a decimal; Jet 3 has no Numeric type.
  EXPECT_EQ(this->engine.GetSqlTypeName(16), TypeParam::kPageSize == 4096 ? u"decimal" : u"text");
}

TYPED_TEST(WriterSqlText, TheRecoveredNamePutsAnRBeforeEveryOccurrenceOfTheFileName) {
  struct Case {
    const char16_t* path;
    const char16_t* recovered;
  } cases[] = {
      {u"/out/DB.MDB/Rep_DB.MDB", u"/out/DB.MDB/RRep_DB.MDB"},
      {u"/x/db.mdb/db.mdb", u"/x/Rdb.mdb/Rdb.mdb"},
      {u"db.mdb", u"Rdb.mdb"},
      {u"/out/", u"/out/R"},
  };
  for (const auto& c : cases) EXPECT_EQ(this->engine.MakeRecoveredFileName(c.path), c.recovered);
}

TYPED_TEST(WriterSqlText, TheRepairNameLiesInTheHomeFolder) {
  const char* old = std::getenv("HOME");
  const std::string saved = old ? old : "";
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(this->engine.MakeRepairFileName(u"/data/out/shop.mdb"), u"/home/someone/Repair_shop.mdb");
  setenv("HOME", saved.c_str(), 1);
}

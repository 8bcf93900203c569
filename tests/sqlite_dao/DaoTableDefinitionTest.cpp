#include <gtest/gtest.h>

#include "platform/core/WideText.h"
#include "platform/sqlite_dao/CDaoDatabase.h"
#include "tests/support/SqliteProbe.h"
#include "tests/support/TempDir.h"

namespace {

class DaoTableDefinition : public ::testing::Test {
 protected:
  void SetUp() override { db.Create(file.u16string(), dbLangGeneral, dbVersion40); }

  TempDir dir;
  std::filesystem::path file = dir / "out.mdb";
  CDaoDatabase db;
};

}  // namespace

TEST_F(DaoTableDefinition, TheWritersStatementMakesTypedColumns) {
  db.Execute(
      u"Create TABLE  [Orders]([Flag] YesNO,[B] Byte,[I] Integer,[L] Long,[C] Currency,[F] float,[D] double,"
      u"[When] date,[Bin] binary,[Name] text(50),[Pic] OleObject,[Note] Memo,[N] decimal,[M] decimal(28,28),"
      u"[Big] BigInt)",
      dbFailOnError);
  db.Close();
  auto rows = QueryRows(file, "SELECT name, type FROM pragma_table_info('Orders')");
  // As in Jet SQL, INTEGER is a Long and FLOAT a Double; a decimal without digits has 18.
  std::vector<std::vector<std::string>> want{
      {"Flag", "BOOLEAN"}, {"B", "TINYINT"},     {"I", "INT"},           {"L", "INT"},           {"C", "DECIMAL(19,4)"},
      {"F", "DOUBLE"},     {"D", "DOUBLE"},      {"When", "DATETIME"},   {"Bin", "VARBINARY"},   {"Name", "TEXT"},
      {"Pic", "LONGBLOB"}, {"Note", "LONGTEXT"}, {"N", "DECIMAL(18,0)"}, {"M", "DECIMAL(28,28)"},
      {"Big", "BIGINT"}};
  EXPECT_EQ(rows, want);
}

TEST_F(DaoTableDefinition, AnExistingTableFailsWith3010WhateverTheCase) {
  db.Execute(u"Create TABLE  [Orders]([A] text)", dbFailOnError);
  EXPECT_EQ(DaoErrorOf([&] { db.Execute(u"Create TABLE  [ORDERS]([B] text)", dbFailOnError); }), 3010);
  db.Close();
  EXPECT_EQ(QueryValue(file, "SELECT sql FROM sqlite_master"), "CREATE TABLE \"Orders\" (\"A\" TEXT)");
}

TEST_F(DaoTableDefinition, StatementsThatCannotBeReadGiveJetsNumbers) {
  struct Case {
    const char16_t* sql;
    long error;
  } cases[] = {
      {u"Create TABLE  [T]()", 3290},                          // the definition of 256 columns
      {u"Create TABLE  [T]([A] text", 3290},                   // unclosed list
      {u"Create TABLE  [T([A] text)", 3290},                   // unclosed bracket
      {u"Create TABLE  [a]b]([A] text)", 3290},                // a lone "]" ends the name
      {u"Create TABLE  [T]([A] text); DROP TABLE [T]", 3290},  // a second statement
      {u"Create TABLE  [sqlite_x]([A] text)", 3290},           // a name SQLite keeps for itself
      {u"Create TABLE  [T]([A] wide)", 3259},                  // unknown type word
      {u"Create TABLE  [T]([A] decimal(29,2))", 3290},         // more digits than Jet keeps
      {u"Create TABLE  [T]([A] decimal(5,6))", 3290},          // a scale beyond the precision
      {u"Create TABLE  [T]([A] decimal(0))", 3290},
      {u"Create TABLE  [T]([A] text,[a] Long)", 3191},  // the same field twice
      {u"ALTER TABLE [T] DROP COLUMN [A]", 3293},
      {u"CREATE INDEX [I] ON [T]", 3291},
      {u"DROP TABLE [T]", 3129},
      {u"", 3129},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DaoErrorOf([&] { db.Execute(c.sql, dbFailOnError); }), c.error) << text::ToUtf8(c.sql);
  db.Close();
  EXPECT_EQ(QueryValue(file, "SELECT count(*) FROM sqlite_master"), "0");
}

TEST_F(DaoTableDefinition, ANameMayHoldAnyCharacterOnceBracketed) {
  db.Execute(u"Create TABLE  [Order Details]]; x\"y]([Unit Price] Currency,[a]]b] text)", dbFailOnError);
  db.Close();
  EXPECT_EQ(QueryValue(file, "SELECT name FROM sqlite_master"), "Order Details]; x\"y");
  auto rows = QueryRows(file, "SELECT name FROM pragma_table_info('Order Details]; x\"y')");
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"Unit Price"}, {"a]b"}}));
}

#include <gtest/gtest.h>

#include "platform/sqlite_dao/CDaoDatabase.h"
#include "platform/sqlite_dao/CDaoQueryDef.h"
#include "platform/sqlite_dao/CDaoRecordset.h"
#include "tests/support/SqliteProbe.h"
#include "tests/support/TempDir.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

class DaoQueryDef : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create(file.u16string(), dbLangGeneral, dbVersion40);
    db.Execute(u"Create TABLE  [Customers]([ID] Long,[Name] text)", dbFailOnError);
    CDaoRecordset rs(&db);
    rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM [Customers]", 0);
    for (const char16_t* name : {u"Ann", u"Bob"}) {
      rs.AddNew();
      rs.SetFieldValue(u"ID", name[0] == u'A' ? u"1" : u"2");
      rs.SetFieldValue(u"Name", name);
      rs.Update();
    }
    rs.Close();
  }

  long Store(const std::u16string& name, const std::u16string& sql) {
    return DaoErrorOf([&] {
      CDaoQueryDef query(&db);
      query.Create(name, sql);
      query.Append();
      query.Close();
    });
  }

  std::string Views() {
    return QueryValue(file, "SELECT ifnull(group_concat(name, '|'), '') FROM sqlite_master WHERE type = 'view'");
  }

  TempDir dir;
  std::filesystem::path file = dir / "out.mdb";
  CDaoDatabase db;
};

}  // namespace

TEST_F(DaoQueryDef, AQuerySqliteReadsIsKeptAndUsableAsAView) {
  const std::u16string sql = u"SELECT [Name] FROM [Customers] WHERE [ID] = 2;\r\n";
  EXPECT_EQ(Store(u"Second customer", sql), 0);
  db.Close();
  EXPECT_EQ(QueryRows(file, "SELECT Name, SQL FROM MSysQueryDefs"),
            (Rows{{"Second customer", "SELECT [Name] FROM [Customers] WHERE [ID] = 2;\r\n"}}));
  EXPECT_EQ(QueryRows(file, "SELECT * FROM \"Second customer\""), (Rows{{"Bob"}}));
}

TEST_F(DaoQueryDef, WhatSqliteCannotRunStaysInTheCatalogOnly) {
  const char16_t* queries[][2] = {
      {u"Crosstab", u"TRANSFORM Count([ID]) SELECT [Name] FROM [Customers] GROUP BY [Name] PIVOT [ID]"},
      {u"Dated", u"SELECT * FROM [Customers] WHERE [ID] > #1/1/2000#"},
      {u"Purge", u"DELETE FROM [Customers]"},         // only reading becomes a view
      {u"Two", u"SELECT 1; DROP TABLE [Customers]"},  // exactly one statement
      {u"Missing", u"SELECT * FROM [Suppliers]"},
      {u"Unsafe", u"SELECT load_extension('/tmp/x.so')"},
      {u"Empty", u""},
  };
  for (const auto& q : queries) EXPECT_EQ(Store(q[0], q[1]), 0);
  db.Close();
  EXPECT_EQ(QueryValue(file, "SELECT count(*) FROM MSysQueryDefs"), "7");
  EXPECT_EQ(Views(), "");
  EXPECT_EQ(QueryValue(file, "SELECT count(*) FROM Customers"), "2");
}

TEST_F(DaoQueryDef, AQueryOverALaterQueryBecomesAViewAtClose) {
  EXPECT_EQ(Store(u"Outer", u"SELECT * FROM [Inner] WHERE [ID] = 1"), 0);
  EXPECT_EQ(Store(u"Inner", u"SELECT [ID], [Name] FROM [Customers]"), 0);
  db.Close();
  EXPECT_EQ(Views(), "Inner|Outer");
  EXPECT_EQ(QueryValue(file, "SELECT Name FROM Outer"), "Ann");
}

TEST_F(DaoQueryDef, ANameInUseOrNoNameIsRefused) {
  EXPECT_EQ(Store(u"Q", u"SELECT 1"), 0);
  EXPECT_EQ(Store(u"q", u"SELECT 2"), 3012);
  EXPECT_EQ(Store(u"customers", u"SELECT 3"), 3012);
  EXPECT_EQ(Store(u"", u"SELECT 4"), 3125);
  EXPECT_EQ(DaoErrorOf([&] { db.Execute(u"Create TABLE  [Q]([A] text)", dbFailOnError); }), 3010);
  db.Close();
  EXPECT_EQ(QueryRows(file, "SELECT Name, SQL FROM MSysQueryDefs"), (Rows{{"Q", "SELECT 1"}}));
}

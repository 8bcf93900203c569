#include <gtest/gtest.h>

#include "platform/core/WideText.h"
#include "platform/sqlite_dao/CDaoDatabase.h"
#include "platform/sqlite_dao/CDaoRecordset.h"
#include "tests/support/SqliteProbe.h"
#include "tests/support/TempDir.h"

namespace {

class DaoRecordset : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create(file.u16string(), dbLangGeneral, dbVersion40);
    db.Execute(u"Create TABLE  [T]([A] Long,[B] text)", dbFailOnError);
  }

  std::string Count() { return QueryValue(file, "SELECT count(*) FROM T"); }

  TempDir dir;
  std::filesystem::path file = dir / "out.mdb";
  CDaoDatabase db;
  CDaoRecordset rs{&db};
};

}  // namespace

TEST_F(DaoRecordset, OpensOnlyAnExistingTableBySelectAll) {
  EXPECT_EQ(DaoErrorOf([&] { rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM [U]", 0); }), 3078);
  EXPECT_EQ(DaoErrorOf([&] { rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT A FROM [T]", 0); }), 3131);
  EXPECT_EQ(DaoErrorOf([&] { rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM [T]; DELETE FROM [T]", 0); }), 3131);
  EXPECT_EQ(DaoErrorOf([&] { rs.AddNew(); }), 3420);
  EXPECT_EQ(DaoErrorOf([&] { rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"select * from t", 0); }), 0);
}

TEST_F(DaoRecordset, FieldsAndUpdateNeedAddNew) {
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM [T]", 0);
  EXPECT_EQ(DaoErrorOf([&] { rs.SetFieldValue(u"A", u"1"); }), 3020);
  EXPECT_EQ(DaoErrorOf([&] { rs.Update(); }), 3020);
  rs.AddNew();
  rs.SetFieldValue(u"A", u"1");
  rs.Update();
  EXPECT_EQ(DaoErrorOf([&] { rs.Update(); }), 3020);
}

TEST_F(DaoRecordset, FieldsAreSetByTheirPositionAsByTheirName) {
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM [T]", 0);
  EXPECT_EQ(rs.FieldIndex(u"b"), 1);  // names ignore case
  EXPECT_EQ(DaoErrorOf([&] { rs.FieldIndex(u"C"); }), 3265);
  EXPECT_EQ(DaoErrorOf([&] { rs.SetFieldValue(0, u"1"); }), 3020);
  rs.AddNew();
  rs.SetFieldValue(rs.FieldIndex(u"A"), u"7");
  rs.SetFieldValue(1, u"seven");
  EXPECT_EQ(DaoErrorOf([&] { rs.SetFieldValue(2, u"x"); }), 3265);
  EXPECT_EQ(DaoErrorOf([&] { rs.SetFieldValue(-1, u"x"); }), 3265);
  rs.Update();
  rs.AddNew();  // the last row's values are gone
  rs.SetFieldValue(1, u"x");
  rs.Update();
  rs.Close();
  EXPECT_EQ(QueryRows(file, "SELECT quote(A), quote(B) FROM T"),
            (std::vector<std::vector<std::string>>{{"7", "'seven'"}, {"NULL", "'x'"}}));
}

TEST_F(DaoRecordset, ATablesRowsArriveTogetherAtClose) {
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM [T]", 0);
  for (int i = 0; i < 3; ++i) {
    rs.AddNew();
    rs.SetFieldValue(u"A", text::Number(i));
    rs.Update();
  }
  rs.AddNew();  // never stored
  rs.SetFieldValue(u"B", u"abandoned");
  EXPECT_EQ(Count(), "0");
  rs.Close();
  EXPECT_EQ(Count(), "3");
}

TEST_F(DaoRecordset, ClosingTheDatabaseKeepsTheRowsOfAnOpenRecordset) {
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM [T]", 0);
  rs.AddNew();
  rs.SetFieldValue(u"B", u"kept");
  rs.Update();
  db.Close();
  EXPECT_FALSE(rs.IsOpen());
  EXPECT_EQ(QueryValue(file, "SELECT B FROM T"), "kept");
}

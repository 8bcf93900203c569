#include <gtest/gtest.h>

#include "platform/core/WideText.h"
#include "platform/sqlite_dao/CDaoDatabase.h"
#include "platform/sqlite_dao/CDaoQueryDef.h"
#include "platform/sqlite_dao/CDaoRecordset.h"
#include "tests/support/SqliteProbe.h"
#include "tests/support/TempDir.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

class DaoKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create(file.u16string(), dbLangGeneral, dbVersion40);
    db.Execute(u"Create TABLE  [Customers]([ID] Long,[Name] text)", dbFailOnError);
    db.Execute(u"Create TABLE  [Orders]([OrderID] Long,[CustID] Long,[Total] Currency)", dbFailOnError);
    AddRows(u"Customers", {{u"1", u"Ann"}, {u"2", u"Bob"}});
    AddRows(u"Orders", {{u"10", u"1", u"5.0000"}, {u"11", u"2", u"7.5000"}, {u"12", u"2", u"1.2500"}});
  }

  void AddRows(const std::u16string& table, const std::vector<std::vector<std::u16string>>& rows) {
    static const std::vector<std::u16string> kFields[] = {{u"ID", u"Name"}, {u"OrderID", u"CustID", u"Total"}};
    const auto& fields = kFields[table == u"Customers" ? 0 : 1];
    CDaoRecordset rs(&db);
    rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM [" + table + u"]", 0);
    for (const auto& row : rows) {
      rs.AddNew();
      for (size_t i = 0; i < row.size(); ++i) rs.SetFieldValue(fields[i], row[i]);
      rs.Update();
    }
    rs.Close();
  }

  TempDir dir;
  std::filesystem::path file = dir / "out.mdb";
  CDaoDatabase db;
};

}  // namespace

TEST_F(DaoKeys, PrimaryKeyIndexAndRelationShowInSqlitesOwnSchema) {
  db.Execute(u"ALTER TABLE [Customers] ADD PRIMARY KEY ([ID])", dbFailOnError);
  db.CreateRelation(u"CustomersOrders", u"Customers", u"Orders", dbRelationDeleteCascade, u"ID", u"CustID");
  db.Execute(u"CREATE INDEX [ByCustomer] ON [Orders] ([CustID],[Total] DESC)", dbFailOnError);
  db.Execute(u"CREATE INDEX [PrimaryKey] ON [Orders] ([OrderID])", dbFailOnError);
  db.Execute(u"ALTER TABLE [Orders] ADD PRIMARY KEY ([OrderID])", dbFailOnError);
  db.Close();

  EXPECT_EQ(Sqlite3Shell(file, ".schema"),
            "CREATE TABLE IF NOT EXISTS \"Customers\" (\"ID\" INT NOT NULL, \"Name\" TEXT, PRIMARY KEY (\"ID\"));\n"
            "CREATE TABLE IF NOT EXISTS \"Orders\" (\"OrderID\" INT NOT NULL, \"CustID\" INT, \"Total\" "
            "DECIMAL(19,4), PRIMARY KEY (\"OrderID\"), CONSTRAINT \"CustomersOrders\" FOREIGN KEY (\"CustID\") "
            "REFERENCES \"Customers\" (\"ID\") ON DELETE CASCADE);\n"
            "CREATE INDEX \"Orders.ByCustomer\" ON \"Orders\" (\"CustID\", \"Total\" DESC);\n"
            "CREATE INDEX \"Orders.PrimaryKey\" ON \"Orders\" (\"OrderID\");\n");
  EXPECT_EQ(QueryRows(file, "SELECT \"table\", \"from\", \"to\", on_delete FROM pragma_foreign_key_list('Orders')"),
            (Rows{{"Customers", "CustID", "ID", "CASCADE"}}));
  EXPECT_EQ(QueryRows(file, "SELECT name, pk FROM pragma_table_info('Orders') WHERE pk > 0"), (Rows{{"OrderID", "1"}}));
  // The rebuilds kept every row, and the keys hold with enforcement on.
  EXPECT_EQ(QueryValue(file, "SELECT group_concat(OrderID || ':' || CustID || ':' || Total, ' ') FROM Orders"),
            "10:1:5 11:2:7.5 12:2:1.25");
  EXPECT_EQ(QueryRows(file, "PRAGMA foreign_key_check"), Rows{});
}

TEST_F(DaoKeys, AKeyTheRowsBreakIsRefusedAndChangesNothing) {
  struct Case {
    const char16_t* sql;
    long error;
  } cases[] = {
      {u"ALTER TABLE [Orders] ADD PRIMARY KEY ([CustID])", 3022},  // 2 twice
      {u"ALTER TABLE [Orders] ADD PRIMARY KEY ([Missing])", 3265},
      {u"ALTER TABLE [Nowhere] ADD PRIMARY KEY ([ID])", 3376},
      {u"CREATE UNIQUE INDEX [U] ON [Orders] ([CustID])", 3022},
      {u"CREATE INDEX [U] ON [Nowhere] ([CustID])", 3376},
  };
  for (const auto& c : cases) EXPECT_EQ(DaoErrorOf([&] { db.Execute(c.sql, dbFailOnError); }), c.error);
  db.Close();
  EXPECT_EQ(QueryValue(file, "SELECT count(*) FROM sqlite_master"), "2");
  EXPECT_EQ(QueryValue(file, "SELECT count(*) FROM Orders"), "3");
}

TEST_F(DaoKeys, ANullInAKeyColumnIsRefused) {
  CDaoRecordset rs(&db);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM [Customers]", 0);
  rs.AddNew();
  rs.SetFieldValue(u"Name", u"Nobody");
  rs.Update();
  rs.Close();
  EXPECT_EQ(DaoErrorOf([&] { db.Execute(u"ALTER TABLE [Customers] ADD PRIMARY KEY ([ID])", dbFailOnError); }), 3058);
}

TEST_F(DaoKeys, ASecondKeyOrIndexOfTheSameNameIsRefused) {
  db.Execute(u"ALTER TABLE [Customers] ADD PRIMARY KEY ([ID])", dbFailOnError);
  EXPECT_EQ(DaoErrorOf([&] { db.Execute(u"ALTER TABLE [Customers] ADD PRIMARY KEY ([Name])", dbFailOnError); }), 3283);
  db.Execute(u"CREATE INDEX [PrimaryKey] ON [Customers] ([ID])", dbFailOnError);
  EXPECT_EQ(DaoErrorOf([&] { db.Execute(u"CREATE INDEX [primarykey] ON [Customers] ([Name])", dbFailOnError); }), 3375);
  // Index names belong to their table, as in Jet.
  EXPECT_EQ(DaoErrorOf([&] { db.Execute(u"CREATE INDEX [PrimaryKey] ON [Orders] ([OrderID])", dbFailOnError); }), 0);
}

TEST_F(DaoKeys, ARelationNeedsAUniqueKeyFieldsOfOneTypeAndAFreshName) {
  EXPECT_EQ(DaoErrorOf([&] { db.CreateRelation(u"R", u"Customers", u"Orders", 0, u"ID", u"CustID"); }), 3173);
  db.Execute(u"ALTER TABLE [Customers] ADD PRIMARY KEY ([ID])", dbFailOnError);
  db.Execute(u"CREATE UNIQUE INDEX [ByName] ON [Customers] ([Name])", dbFailOnError);
  EXPECT_EQ(DaoErrorOf([&] { db.CreateRelation(u"R", u"Customers", u"Orders", 0, u"Name", u"CustID"); }), 3368);
  EXPECT_EQ(DaoErrorOf([&] { db.CreateRelation(u"R", u"Customers", u"Orders", 0, u"ID", u"Nope"); }), 3265);
  EXPECT_EQ(DaoErrorOf([&] { db.CreateRelation(u"R", u"Customers", u"Gone", 0, u"ID", u"CustID"); }), 3376);
  EXPECT_EQ(DaoErrorOf([&] { db.CreateRelation(u"R", u"Customers", u"Orders", 0, u"ID", u"CustID"); }), 0);
  EXPECT_EQ(DaoErrorOf([&] { db.CreateRelation(u"r", u"Customers", u"Orders", 0, u"ID", u"OrderID"); }), 3012);
  db.Close();
  EXPECT_EQ(QueryValue(file, "SELECT count(*) FROM pragma_foreign_key_list('Orders')"), "1");
  // The unique index survived the rebuild of its table for the key.
  EXPECT_EQ(QueryValue(file, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"),
            "Customers.ByName");
}

TEST_F(DaoKeys, ViewsOverARebuiltTableKeepWorking) {
  CDaoQueryDef query(&db);
  query.Create(u"Big orders", u"SELECT OrderID FROM [Orders] WHERE CAST(Total AS REAL) > 5");
  query.Append();
  query.Close();
  db.Execute(u"ALTER TABLE [Orders] ADD PRIMARY KEY ([OrderID])", dbFailOnError);
  db.Close();
  EXPECT_EQ(QueryValue(file, "SELECT group_concat(OrderID) FROM \"Big orders\""), "11");
}

TEST_F(DaoKeys, AKeyDeclaredWithTheTableRefusesRowsThatBreakItUntilItIsDropped) {
  db.Execute(u"Create TABLE  [Items]([ID] Long,[Name] text,CONSTRAINT [PrimaryKey] PRIMARY KEY ([id]))", dbFailOnError);
  CDaoRecordset rs(&db);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM [Items]", 0);
  auto add = [&](const char16_t* id, const char16_t* name) {
    return DaoErrorOf([&] {
      rs.AddNew();
      if (id) rs.SetFieldValue(u"ID", id);
      rs.SetFieldValue(u"Name", name);
      rs.Update();
    });
  };
  EXPECT_EQ(add(u"1", u"a"), 0);
  EXPECT_EQ(add(u"1", u"twice"), 3022);
  EXPECT_EQ(add(nullptr, u"none"), 3058);
  EXPECT_EQ(DaoErrorOf([&] { db.Execute(u"ALTER TABLE [Items] DROP CONSTRAINT [Other]", dbFailOnError); }), 3265);
  EXPECT_EQ(DaoErrorOf([&] { db.Execute(u"ALTER TABLE [Items] DROP CONSTRAINT [primarykey]", dbFailOnError); }), 0);
  EXPECT_EQ(add(u"1", u"twice"), 0);
  EXPECT_EQ(add(nullptr, u"none"), 0);
  rs.Close();
  db.Close();
  EXPECT_EQ(Sqlite3Shell(file, ".schema Items"), "CREATE TABLE IF NOT EXISTS \"Items\" (\"ID\" INT, \"Name\" TEXT);\n");
  EXPECT_EQ(QueryValue(file, "SELECT group_concat(coalesce(ID, '-') || Name, ' ') FROM Items"), "1a 1twice -none");
}

TEST_F(DaoKeys, AKeyDeclaredWithTheTableNamesItsColumnsAsTheTableSpellsThem) {
  db.Execute(u"Create TABLE  [K]([A] Long,[B] text,CONSTRAINT [PK] PRIMARY KEY ([b],[a]))", dbFailOnError);
  EXPECT_EQ(DaoErrorOf([&] { db.Execute(u"Create TABLE  [L]([A] Long,CONSTRAINT [PK] PRIMARY KEY ([C]))"); }), 3265);
  db.Close();
  EXPECT_EQ(Sqlite3Shell(file, ".schema K"),
            "CREATE TABLE IF NOT EXISTS \"K\" (\"A\" INT NOT NULL, \"B\" TEXT NOT NULL, CONSTRAINT \"PK\" PRIMARY KEY "
            "(\"B\", \"A\"));\n");
  EXPECT_EQ(QueryValue(file, "SELECT count(*) FROM sqlite_master WHERE name = 'L'"), "0");
}

// SQLite keeps a declared key as an index of its own: an index of the key's name over
// exactly its columns is that index, not a second copy of it. Any other is made.
TEST_F(DaoKeys, AnIndexThatIsTheDeclaredKeyIsNotMadeTwice) {
  struct Case {
    const char16_t* columns;
    const char16_t* name;
    bool made;
  } cases[] = {
      {u"[id],[name]", u"primarykey", false},  // names compare as Jet compares them
      {u"[ID],[Name]", u"Other", true},
      {u"[Name],[ID]", u"PrimaryKey", true},
      {u"[ID],[Name] DESC", u"PrimaryKey", true},
      {u"[ID]", u"PrimaryKey", true},
  };
  std::string made;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::u16string table = u"K" + text::Number(static_cast<int>(i));
    db.Execute(u"Create TABLE  [" + table + u"]([ID] Long,[Name] text,CONSTRAINT [PrimaryKey] PRIMARY KEY ([ID],[Name]))");
    db.Execute(u"CREATE INDEX [" + std::u16string(cases[i].name) + u"] ON [" + table + u"] (" + cases[i].columns + u")");
    // The index's name is taken either way.
    EXPECT_EQ(DaoErrorOf([&] { db.Execute(u"CREATE INDEX [" + std::u16string(cases[i].name) + u"] ON [" + table +
                                          u"] ([Name])"); }),
              3375);
    if (cases[i].made) made += (made.empty() ? "" : ",") + text::ToUtf8(table) + "." + text::ToUtf8(cases[i].name);
  }
  // A key added under the name of an index over its columns becomes that index.
  db.Execute(u"Create TABLE  [A]([ID] Long)");
  db.Execute(u"CREATE INDEX [PrimaryKey] ON [A] ([ID])");
  db.Execute(u"ALTER TABLE [A] ADD CONSTRAINT [PrimaryKey] PRIMARY KEY ([ID])");
  // Without the key the index needs a copy of its own again.
  db.Execute(u"Create TABLE  [D]([ID] Long,CONSTRAINT [PrimaryKey] PRIMARY KEY ([ID]))");
  db.Execute(u"CREATE INDEX [PrimaryKey] ON [D] ([ID])");
  db.Execute(u"ALTER TABLE [D] DROP CONSTRAINT [PrimaryKey]");
  db.Close();
  EXPECT_EQ(QueryValue(file, "SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE type = 'index' "
                             "AND sql IS NOT NULL ORDER BY name)"),
            "D.PrimaryKey," + made);
  EXPECT_EQ(QueryValue(file, "PRAGMA integrity_check"), "ok");
}

// A relation changes the referencing table's definition only: its rows stay on the
// pages they were written to, and no page is left free.
TEST_F(DaoKeys, ARelationLeavesTheRowsWhereTheyAre) {
  CDaoRecordset rs(&db);
  rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM [Orders]", 0);
  for (int i = 0; i < 3000; ++i) {
    rs.AddNew();
    rs.SetFieldValue(u"OrderID", text::Number(100 + i));
    rs.SetFieldValue(u"CustID", i % 2 ? u"1" : u"2");
    rs.Update();
  }
  rs.Close();
  db.Execute(u"ALTER TABLE [Customers] ADD PRIMARY KEY ([ID])", dbFailOnError);
  const std::string pages = QueryValue(file, "PRAGMA page_count");
  const std::string root = QueryValue(file, "SELECT rootpage FROM sqlite_master WHERE name = 'Orders'");
  db.CreateRelation(u"CustomersOrders", u"Customers", u"Orders", 0, u"ID", u"CustID");
  db.CreateRelation(u"Again", u"Customers", u"Orders", 0, u"ID", u"OrderID");
  // The next statement sees the relations.
  db.Execute(u"CREATE INDEX [ByCustomer] ON [Orders] ([CustID])", dbFailOnError);
  db.Close();
  EXPECT_EQ(QueryValue(file, "SELECT rootpage FROM sqlite_master WHERE name = 'Orders'"), root);
  EXPECT_EQ(QueryValue(file, "PRAGMA freelist_count"), "0");
  EXPECT_GT(std::stoi(QueryValue(file, "PRAGMA page_count")), std::stoi(pages));  // the index's pages only
  EXPECT_EQ(QueryRows(file, "SELECT id, \"from\" FROM pragma_foreign_key_list('Orders') ORDER BY id"),
            (Rows{{"0", "OrderID"}, {"1", "CustID"}}));
  EXPECT_EQ(QueryValue(file, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(QueryValue(file, "SELECT count(*) FROM Orders"), "3003");
}

#include <gtest/gtest.h>

#include "tests/engine/WriterFixture.h"

namespace {

template <class Generation>
class WriterObjects : public WriterTest<Generation> {
 protected:
  void AddCustomersAndOrders() {
    this->AddTable(u"Customers", {{u"ID", 4, 4}, {u"Name", 10, 0}},
                   {{U32(1), Generation::Text(u"Ann")}, {U32(2), Generation::Text(u"Bob")}},
                   {{u"PrimaryKey", {0}, true}});
    this->AddTable(u"Orders", {{u"OrderID", 4, 4}, {u"CustID", 4, 4}}, {{U32(10), U32(2)}},
                   {{u"PrimaryKey", {0}, true}, {u"ByCustomer", {1, 0}, false}});
  }

  void CheckRelation(intptr_t item, const std::u16string& text, int attributes) {
    this->m_tree.texts[Item(item)] = text;
    m_relations.push_back({MdbTreeItemData::Relationship, item, attributes, u""});
  }

  void SelectRelations() {
    for (auto& r : m_relations) this->host().m_vecSelRelations.push_back(&r);
  }

  std::vector<MdbTreeItemData> m_relations;
};
TYPED_TEST_SUITE(WriterObjects, BothWriters);

}  // namespace

TYPED_TEST(WriterObjects, QueriesAreKeptAndViewsWhereSqliteReadsThem) {
  this->AddCustomersAndOrders();
  this->Open();
  this->host().m_vecSelQueries = {
      {u"Bob", u"SELECT [Name] FROM [Customers] WHERE [ID] = 2;"},
      {u"Recent", u"SELECT * FROM [Orders] WHERE [OrderID] > #1/1/2000#;"},
      {u"Bob", u"SELECT 1"},  // the name is taken: both attempts fail
  };
  ASSERT_TRUE(this->Save());
  EXPECT_EQ(this->Query("SELECT Name, SQL FROM MSysQueryDefs"),
            (Rows{{"Bob", "SELECT [Name] FROM [Customers] WHERE [ID] = 2;"},
                  {"Recent", "SELECT * FROM [Orders] WHERE [OrderID] > #1/1/2000#;"}}));
  EXPECT_EQ(this->Query("SELECT * FROM Bob"), (Rows{{"Bob"}}));
  EXPECT_EQ(this->Query("SELECT name FROM sqlite_master WHERE type = 'view'"), (Rows{{"Bob"}}));
  const auto boxes = this->m_boxes.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Bob QUERY CAN NOT BE CREATED ");
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[0].type, 0u);
}

TYPED_TEST(WriterObjects, ARelationshipBecomesAForeignKeyOnAPrimaryKey) {
  this->AddCustomersAndOrders();
  this->Open();
  this->CheckRelation(1, RelationText(u"CustomersOrders", u"Orders->Customers", u"CustID->ID"), 0x1100);
  this->CheckRelation(2, RelationText(u"NoPair", u"->Customers", u"CustID->ID"), 0);
  this->CheckRelation(3, u"", 0);
  this->CheckRelation(4, u"RELATION : Short ||TABLES : Orders->Customers \n", 0);
  this->SelectRelations();
  ASSERT_TRUE(this->Save());
  EXPECT_EQ(
      this->Query("SELECT \"table\", \"from\", \"to\", on_update, on_delete FROM pragma_foreign_key_list('Orders')"),
      (Rows{{"Customers", "CustID", "ID", "CASCADE", "CASCADE"}}));
  EXPECT_EQ(this->Query("SELECT name FROM pragma_table_info('Customers') WHERE pk = 1"), (Rows{{"ID"}}));
  EXPECT_NE(
      this->Query("SELECT sql FROM sqlite_master WHERE name = 'Orders'")[0][0].find("CONSTRAINT \"CustomersOrders\""),
      std::string::npos);
  EXPECT_EQ(this->Query("SELECT count(*) FROM Orders"), (Rows{{"1"}}));
  EXPECT_TRUE(this->m_boxes.Boxes().empty());
}

TYPED_TEST(WriterObjects, RelationshipsFollowTheirTablesToTheirWrittenNames) {
  this->AddTable(u"MSysGroups", {{u"Id", 4, 4}}, {{U32(1)}});
  this->AddTable(u"MSysItems", {{u"GroupID", 4, 4}}, {{U32(1)}});
  this->Open();
  this->CheckRelation(1, RelationText(u"GroupsItems", u"MSysItems->MSysGroups", u"GroupID->Id"), 0);
  this->SelectRelations();
  ASSERT_TRUE(this->Save());
  EXPECT_EQ(this->Query("SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list('ST_MSysItems')"),
            (Rows{{"ST_MSysGroups", "GroupID", "Id"}}));
}

TYPED_TEST(WriterObjects, IndexesGoToTheTableUnderTheNameItWasWrittenWith) {
  this->AddCustomersAndOrders();
  const int second = this->AddTable(u"Customers", {{u"Code", 4, 4}}, {{U32(5)}}, {{u"ByCode", {0}, false}});
  this->AddTable(u"Unchecked", {{u"U", 4, 4}}, {{U32(1)}}, {{u"ByU", {0}, true}});
  this->Open();
  std::vector<MdbTableEntry> checked(this->m_listed.begin(), this->m_listed.end() - 1);
  ASSERT_TRUE(this->Save(checked));
  // The primary indexes of Customers and Orders are their keys (checked below), not
  // SQLite indexes of their own.
  EXPECT_EQ(
      this->Query("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name"),
      (Rows{{"Customers1_.ByCode", "Customers1_"}, {"Orders.ByCustomer", "Orders"}}));
  EXPECT_EQ(this->Query("SELECT sql FROM sqlite_master WHERE name = 'Orders.ByCustomer'"),
            (Rows{{"CREATE INDEX \"Orders.ByCustomer\" ON \"Orders\" (\"CustID\", \"OrderID\")"}}));
  for (const char* table : {"Customers", "Orders"})
    EXPECT_EQ(this->Query(std::string("SELECT name FROM pragma_table_info('") + table + "') WHERE pk = 1")[0][0],
              table[0] == 'C' ? "ID" : "OrderID");
  EXPECT_EQ(this->Query("SELECT count(*) FROM pragma_table_info('Customers1_') WHERE pk = 1"), (Rows{{"0"}}));
  EXPECT_EQ(second, this->m_listed[2].tdefPage);
}

TYPED_TEST(WriterObjects, AStopDuringTheRowsSkipsQueriesAndRelationshipsButNotIndexes) {
  this->AddCustomersAndOrders();
  this->Open();
  this->host().m_vecSelQueries = {{u"Q", u"SELECT 1"}};
  this->CheckRelation(1, RelationText(u"R", u"Orders->Customers", u"CustID->ID"), 0);
  this->SelectRelations();
  this->m_progress.StopAt(this->host(), 1);  // as the first table's walk starts
  ASSERT_TRUE(this->Save());
  EXPECT_EQ(this->Query("SELECT count(*) FROM Customers"), (Rows{{"0"}}));
  // The next table is still created; Jet 4 also opens and counts it.
  EXPECT_EQ(this->Query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
            (Rows{{"Customers"}, {"Orders"}}));
  EXPECT_EQ(this->Query("SELECT count(*) FROM pragma_foreign_key_list('Orders')"), (Rows{{"0"}}));
  // Both primary indexes are their tables' keys; ByCustomer is made after the stop.
  EXPECT_EQ(this->Query("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"),
            (Rows{{"Orders.ByCustomer"}}));
  for (const char* table : {"Customers", "Orders"})
    EXPECT_EQ(this->Query(std::string("SELECT count(*) FROM pragma_table_info('") + table + "') WHERE pk = 1"),
              (Rows{{"1"}}));
  // The log says what the stop left out.
  EXPECT_EQ(this->m_log.lines, (std::vector<std::u16string>{
                                   u"Inserting Data into  Table \" Customers \" ",
                                   u"Saving stopped: Table \" Customers \" is incomplete, 0 records were saved ",
                                   u"Saving stopped: Table \" Orders \" was created without records ",
                                   u"Saving stopped: 0 of 2 tables were saved completely ",
                                   u"Saving stopped: 1 queries and 1 relationships were not saved ",
                               }));
  EXPECT_EQ(this->m_tree.enableCalls, (std::vector<BOOL>{FALSE, TRUE}));
}

// Primary keys in the new database: a table is created with the key the relationship
// and index steps give it, so no table is copied for a key and the file holds no
// free pages; a table whose rows break that key keeps every row and goes without it.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/WideText.h"
#include "tests/engine/WriterFixture.h"

namespace {

template <class Generation>
class WriterKeys : public WriterTest<Generation> {
 protected:
  // Customers (ID, Code) with its primary index on ID and rows of the given IDs;
  // Orders (OrderID, CustID) with its primary index on OrderID.
  void AddCustomersAndOrders(const std::vector<RowBuilder::Value>& customerIds,
                             const std::u16string& customersKey = u"PrimaryKey") {
    std::vector<typename WriterTest<Generation>::Row> customers;
    uint32_t code = 100;
    for (const auto& id : customerIds) customers.push_back({id, U32(code++)});
    this->AddTable(u"Customers", {{u"ID", 4, 4}, {u"Code", 4, 4}}, customers, {{customersKey, {0}, true}});
    this->AddTable(u"Orders", {{u"OrderID", 4, 4}, {u"CustID", 4, 4}}, {{U32(10), U32(1)}, {U32(11), U32(2)}},
                   {{u"PrimaryKey", {0}, true}, {u"ByCustomer", {1}, false}});
  }

  void CheckRelation(intptr_t item, const std::u16string& text) {
    this->m_tree.texts[Item(item)] = text;
    m_relations.push_back({MdbTreeItemData::Relationship, item, 0, u""});
  }

  bool SaveWithRelations() {
    for (auto& r : m_relations) this->host().m_vecSelRelations.push_back(&r);
    return this->Save();
  }

  std::string KeyOf(const std::string& table) {
    const Rows key =
        this->Query("SELECT coalesce(group_concat(name), '') FROM pragma_table_info('" + table + "') WHERE pk > 0");
    return key.empty() ? "?" : key[0][0];
  }

  // Customers' rows break the key it gets from its primary index or, with the
  // relationship checked, from the relationship.
  void SaveAndCheckKeyTakenAway(const std::vector<RowBuilder::Value>& ids, bool keyFromRelationship) {
    AddCustomersAndOrders(ids);
    this->Open();
    if (keyFromRelationship) CheckRelation(1, RelationText(u"CustomersOrders", u"Orders->Customers", u"CustID->ID"));
    ASSERT_TRUE(SaveWithRelations());
    EXPECT_EQ(this->Query("SELECT count(*) FROM Customers"), (Rows{{std::to_string(ids.size())}}));
    EXPECT_EQ(KeyOf("Customers"), "");
    EXPECT_EQ(KeyOf("Orders"), "OrderID");
    // The index is made all the same, without the key; no relation can refer to it.
    EXPECT_EQ(this->Query("SELECT count(*) FROM sqlite_master WHERE name = 'Customers.PrimaryKey'"), (Rows{{"1"}}));
    EXPECT_EQ(this->Query("SELECT count(*) FROM pragma_foreign_key_list('Orders')"), (Rows{{"0"}}));
    EXPECT_EQ(this->Query("PRAGMA integrity_check"), (Rows{{"ok"}}));
    const std::u16string said =
        u"Records of Table \" Customers \" break its primary key ( [ID] ): the table was saved without it ";
    EXPECT_EQ(std::count(this->m_log.lines.begin(), this->m_log.lines.end(), said), 1);
  }

  // A new file and a new database beside the last, for the next case of a table.
  void StartAnotherFile() {
    this->m_synthetic = Generation::File();
    this->m_listed.clear();
    m_relations.clear();
    this->m_output = this->m_dir / ("Rep_" + std::to_string(++m_files) + ".MDB");
  }

  std::vector<MdbTreeItemData> m_relations;
  int m_files = 0;
};
TYPED_TEST_SUITE(WriterKeys, BothWriters);

}  // namespace

TYPED_TEST(WriterKeys, KeysIndexesAndRelationsLeaveNoFreePagesAndASoundFile) {
  this->AddCustomersAndOrders({U32(1), U32(2), U32(3)});
  this->Open();
  this->CheckRelation(1, RelationText(u"CustomersOrders", u"Orders->Customers", u"CustID->ID"));
  ASSERT_TRUE(this->SaveWithRelations());
  EXPECT_EQ(this->KeyOf("Customers"), "ID");
  EXPECT_EQ(this->KeyOf("Orders"), "OrderID");
  EXPECT_EQ(this->Query("SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list('Orders')"),
            (Rows{{"Customers", "CustID", "ID"}}));
  // Each table's primary index is its key; only ByCustomer is an SQLite index of its own.
  EXPECT_EQ(this->Query("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"),
            (Rows{{"Orders.ByCustomer"}}));
  EXPECT_EQ(this->Query("PRAGMA freelist_count"), (Rows{{"0"}}));
  EXPECT_EQ(this->Query("PRAGMA integrity_check"), (Rows{{"ok"}}));
  EXPECT_EQ(this->Query("PRAGMA foreign_key_check"), Rows{});
  EXPECT_EQ(this->Query("SELECT count(*) FROM Customers"), (Rows{{"3"}}));
}

// A primary index is not made a second time beside the key over its columns: the key
// is declared under the index's name, also when a relationship asked for the key.
TYPED_TEST(WriterKeys, APrimaryIndexIsTheKeyUnderItsOwnName) {
  struct Case {
    const char16_t* indexName;
    const char16_t* relationshipFields;  // none: no relationship checked
  } cases[] = {
      {u"PrimaryKey", nullptr},
      {u"CustomersKey", nullptr},
      {u"CustomersKey", u"CustID->ID"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.indexName) + (c.relationshipFields ? " with a relationship" : ""));
    this->StartAnotherFile();
    this->AddCustomersAndOrders({U32(1), U32(2)}, c.indexName);
    this->Open();
    if (c.relationshipFields)
      this->CheckRelation(1, RelationText(u"CustomersOrders", u"Orders->Customers", c.relationshipFields));
    ASSERT_TRUE(this->SaveWithRelations());
    const std::string sql = this->Query("SELECT sql FROM sqlite_master WHERE name = 'Customers'")[0][0];
    EXPECT_NE(sql.find("CONSTRAINT \"" + text::ToUtf8(c.indexName) + "\" PRIMARY KEY (\"ID\")"), std::string::npos)
        << sql;
    EXPECT_EQ(this->Query("SELECT count(*) FROM sqlite_master WHERE tbl_name = 'Customers' AND sql IS NOT NULL"),
              (Rows{{"1"}}));
    EXPECT_EQ(this->Query("SELECT count(*) FROM pragma_foreign_key_list('Orders')"),
              (Rows{{c.relationshipFields ? "1" : "0"}}));
    EXPECT_EQ(this->Query("PRAGMA integrity_check"), (Rows{{"ok"}}));
    EXPECT_EQ(this->Query("PRAGMA foreign_key_check"), Rows{});
  }
}

// The relationship step comes before the index step: a referenced field is the key
// even where the table's own primary index names another column.
TYPED_TEST(WriterKeys, AReferencedFieldIsTheKeyBeforeThePrimaryIndex) {
  this->AddCustomersAndOrders({U32(1), U32(2)});
  this->Open();
  this->CheckRelation(1, RelationText(u"ByCode", u"Orders->Customers", u"CustID->Code"));
  this->CheckRelation(2, RelationText(u"Missing", u"Orders->Orders", u"CustID->Nowhere"));
  ASSERT_TRUE(this->SaveWithRelations());
  EXPECT_EQ(this->KeyOf("Customers"), "Code");
  EXPECT_EQ(this->KeyOf("Orders"), "OrderID");
  EXPECT_EQ(this->Query("SELECT \"to\" FROM pragma_foreign_key_list('Orders')"), (Rows{{"Code"}}));
}

TYPED_TEST(WriterKeys, ATableWhoseRowsRepeatItsKeyKeepsEveryRowWithoutTheKey) {
  this->SaveAndCheckKeyTakenAway({U32(1), U32(2), U32(2), U32(3)}, false);
}

// A Null in a column of the primary key is no row Access could hold: the row is not
// saved as one of the table's, and the table keeps its key.
TYPED_TEST(WriterKeys, ARowWithANullInThePrimaryKeyIsNotSavedAndTheTableKeepsItsKey) {
  this->AddCustomersAndOrders({U32(1), std::nullopt, U32(3)});
  this->Open();
  ASSERT_TRUE(this->SaveWithRelations());
  EXPECT_EQ(this->Query("SELECT ID FROM Customers ORDER BY ID"), (Rows{{"1"}, {"3"}}));
  EXPECT_EQ(this->KeyOf("Customers"), "ID");
}

// A field a relationship refers to becomes the key; its column can hold Nulls, and
// a Null there breaks that key: every row is kept, without it.
TYPED_TEST(WriterKeys, ATableWithANullInAReferencedFieldKeepsEveryRowWithoutTheKey) {
  this->AddTable(u"Customers", {{u"ID", 4, 4}, {u"Code", 4, 4}}, {{U32(1), U32(100)}, {U32(2), std::nullopt}},
                 {{u"PrimaryKey", {0}, true}});
  this->AddTable(u"Orders", {{u"OrderID", 4, 4}, {u"CustID", 4, 4}}, {{U32(10), U32(100)}},
                 {{u"PrimaryKey", {0}, true}});
  this->Open();
  this->CheckRelation(1, RelationText(u"ByCode", u"Orders->Customers", u"CustID->Code"));
  ASSERT_TRUE(this->SaveWithRelations());
  EXPECT_EQ(this->Query("SELECT count(*) FROM Customers"), (Rows{{"2"}}));
  EXPECT_NE(this->KeyOf("Customers"), "Code");
  const std::u16string said =
      u"Records of Table \" Customers \" break its primary key ( [Code] ): the table was saved without it ";
  EXPECT_EQ(std::count(this->m_log.lines.begin(), this->m_log.lines.end(), said), 1);
}

TYPED_TEST(WriterKeys, ATableWhoseRowsRepeatAReferencedFieldKeepsEveryRowWithoutTheKey) {
  this->SaveAndCheckKeyTakenAway({U32(1), U32(1)}, true);
}

// A column whose name goes beyond ASCII is created as "Column_" and its position;
// the log gives the name the file gives it, and the key, the index and the relation
// over it follow it to its new name.
TYPED_TEST(WriterKeys, KeysIndexesAndRelationsFollowARenamedColumn) {
  this->AddTable(u"Customers", {{u"Nümmer", 4, 4}, {u"Name", 10, 0}},
                 {{U32(1), TypeParam::Text(u"Ann")}, {U32(2), TypeParam::Text(u"Bob")}}, {{u"PrimaryKey", {0}, true}});
  this->AddTable(u"Orders", {{u"OrderID", 4, 4}, {u"Kunden-Nümmer", 4, 4}}, {{U32(10), U32(1)}, {U32(11), U32(2)}},
                 {{u"PrimaryKey", {0}, true}, {u"ByCustomer", {1}, false}});
  this->Open();
  this->CheckRelation(1, RelationText(u"CustomersOrders", u"Orders->Customers", u"Kunden-Nümmer->Nümmer"));
  ASSERT_TRUE(this->SaveWithRelations());
  EXPECT_EQ(this->KeyOf("Customers"), "Column_1");
  EXPECT_EQ(this->Query("SELECT name FROM pragma_index_info('Orders.ByCustomer')"), (Rows{{"Column_2"}}));
  EXPECT_EQ(this->Query("SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list('Orders')"),
            (Rows{{"Customers", "Column_2", "Column_1"}}));
  EXPECT_EQ(this->Query("SELECT Column_2 FROM Orders ORDER BY OrderID"), (Rows{{"1"}, {"2"}}));
  const std::vector<std::u16string>& log = this->m_log.lines;
  for (const std::u16string line : {u"Column \" Nümmer \" of Table \" Customers \" was saved as \" Column_1 \" ",
                                    u"Column \" Kunden-Nümmer \" of Table \" Orders \" was saved as \" Column_2 \" "})
    EXPECT_EQ(std::count(log.begin(), log.end(), line), 1) << text::ToUtf8(line);
}

// The QUERIES and RELATIONSHIPS branches that Open adds after the tables, and the
// MSysQueries rows it files per query, on small files of both generations.
#include <gtest/gtest.h>

#include "app/COmbrellStatic.h"
#include "engine/MdbParent.h"
#include "support/OpenFixture.h"
#include "tests/support/AccessFileBuilder.h"

namespace {

using AFB = AccessFileBuilder;
using Lines = std::vector<std::u16string>;

// ObjectIds shared by a query and its MSysQueries rows; the frame's query-row map is keyed by
// them.
constexpr int32_t kTotals = -2147483640;
constexpr int32_t kFirstUnnamed = -2147483630;
constexpr int32_t kSecondUnnamed = -2147483620;

// The parameter true builds a Jet 3 file and false a Jet 4 one; the suite names turn it into Jet3
// or Jet4.
class QueryListing : public OpenTest, public testing::WithParamInterface<bool> {
 protected:
  bool jet3() const { return GetParam(); }
  AFB NewFile() const { return jet3() ? AFB::Jet3() : AFB::Jet4(); }
  // Every test writes to the same file.mdb in the fixture's folder, then opens it with the given
  // options.
  void OpenBuilt(AFB& file, OpenChoice choice = {}) {
    choice.path = m_dir / "file.mdb";
    file.Write(choice.path);
    Open(choice);
  }

  // Returns the first child with the given text under any root with the given text, or null when
  // none matches.
  HTREEITEM Child(const std::u16string& rootText, const std::u16string& text) {
    CCheckTree& tree = *m_frame->m_pTree;
    for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root)) {
      if (tree.GetItemText(root) != rootText) continue;
      for (HTREEITEM child = tree.GetChildItem(root); child; child = tree.GetNextSiblingItem(child)) {
        if (tree.GetItemText(child) == text) return child;
      }
    }
    return nullptr;
  }
  // Reads a tree item's data as the record the frame filed for it; a null item gives null.
  const MdbTreeItemData* RecordOf(HTREEITEM item) {
    return item ? reinterpret_cast<const MdbTreeItemData*>(m_frame->m_pTree->GetItemData(item)) : nullptr;
  }
  // Gives the root texts from top to bottom, as UTF-8, so failures print readably.
  std::vector<std::string> RootTexts() {
    std::vector<std::string> texts;
    CCheckTree& tree = *m_frame->m_pTree;
    for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root)) {
      texts.push_back(Utf8(tree.GetItemText(root)));
    }
    return texts;
  }
  // ObjectId, Attribute, Name1 and Flag of each row, as one line; a missing Name1
  // reads as one blank in Jet 4 and as nothing in Jet 3, so it is trimmed here.
  static std::vector<std::string> Described(const std::vector<MSysQueryRow>& rows) {
    std::vector<std::string> lines;
    for (const MSysQueryRow& r : rows) {
      // An empty Name1 leaves two spaces in a row, as in "-2147483640 0  1".
      lines.push_back(std::to_string(r.ObjectId) + " " + std::to_string(r.Attribute) + " " + Utf8(text::Trim(r.Name1)) + " " +
                      std::to_string(r.Flag));
    }
    return lines;
  }
};

TEST_P(QueryListing, QueriesNewestOnTopUnnamedNumberedHiddenLeftOutAllChecked) {
  AFB file = NewFile();
  file.AddListedTable(u"Orders");
  file.AddQuery(kFirstUnnamed, u"");
  // The third argument is the query's flags; with 3, the query is not listed.
  file.AddQuery(-2147483600, u"HiddenByItsFlags", 3);
  // The padded name is listed trimmed, as Totals.
  file.AddQuery(kTotals, u"  Totals  ");
  file.AddQuery(kSecondUnnamed, u"");
  OpenBuilt(file);

  // Roots stand newest on top, so QUERIES, added after the tables, comes first.
  EXPECT_EQ(RootTexts(), (std::vector<std::string>{"QUERIES", "Tables"}));
  // Children read in the reverse of the order they were added, with the hidden one left out.
  // Unnamed queries are numbered in the order added, so Query_1, added first, sits last.
  EXPECT_EQ(Utf8(ChildrenOf(u"QUERIES")), Utf8(Lines{u"Query_2", u"Totals", u"Query_1"}));
  EXPECT_TRUE(AllChecked());
  for (const auto& [name, id] : {std::pair{u"Query_1", kFirstUnnamed}, std::pair{u"Totals", kTotals},
                                 std::pair{u"Query_2", kSecondUnnamed}}) {
    const MdbTreeItemData* record = RecordOf(Child(u"QUERIES", name));
    ASSERT_NE(record, nullptr) << Utf8(name);
    EXPECT_EQ(record->kind, MdbTreeItemData::Query);
    EXPECT_EQ(record->id, id);
    EXPECT_EQ(record->text, name);
  }
  // The QUERIES root carries a record too, of kind Root.
  HTREEITEM root = m_frame->m_hQueriesRoot;
  ASSERT_NE(RecordOf(root), nullptr);
  EXPECT_EQ(RecordOf(root)->kind, MdbTreeItemData::Root);
}

TEST_P(QueryListing, QueryRowsAreFiledPerQueryInReadingOrderAndOnlyOnce) {
  AFB file = NewFile();
  file.AddListedTable(u"Orders");
  file.AddQuery(kTotals, u"Totals");
  file.AddQuery(kFirstUnnamed, u"Other");
  // The rows are mixed across the two queries, to check that each lands under its own ObjectId.
  file.AddQueryRow({.objectId = kTotals, .attribute = 0, .flag = 1});
  file.AddQueryRow({.objectId = kFirstUnnamed, .attribute = 5, .name1 = u"Orders"});
  file.AddQueryRow({.objectId = kTotals, .attribute = 5, .name1 = u"Orders"});
  // The 255 row is not filed, so Totals keeps three rows, not four.
  file.AddQueryRow({.objectId = kTotals, .attribute = 255});
  file.AddQueryRow({.objectId = kTotals, .attribute = 6, .expression = u"Orders.Id", .name1 = u"Key"});
  OpenBuilt(file);

  // The expected Totals rows, in the order added; the first has no Name1, hence the double space.
  const std::vector<std::string> totals = {"-2147483640 0  1", "-2147483640 5 Orders 0", "-2147483640 6 Key 0"};
  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE(open);
    // The second pass opens the same file again, and the counts must not double.
    if (open == 1) Open({.path = m_dir / "file.mdb"});
    ASSERT_EQ(m_frame->m_mapQueryRows.size(), 2u);
    EXPECT_EQ(Described(m_frame->m_mapQueryRows[kTotals]), totals);
    EXPECT_EQ(Described(m_frame->m_mapQueryRows[kFirstUnnamed]), std::vector<std::string>{"-2147483630 5 Orders 0"});
    // Four rows in all: the three of Totals and the one of Other.
    EXPECT_EQ(m_frame->m_vecQueryRows.size(), 4u);
    ASSERT_FALSE(m_frame->m_mapQueryRows[kTotals].empty());
    EXPECT_EQ(Utf8(m_frame->m_mapQueryRows[kTotals].back().Expression), "Orders.Id");
    // The record list that read them is empty again.
    EXPECT_EQ(m_frame->m_pPreview->m_wndRecordList.GetItemCount(), 0);
  }
}

// Each field of the rows reaches the rebuild in its place, in both generations: a
// click on a query shows the statement its rows describe.
TEST_P(QueryListing, AClickedQueryShowsTheStatementItsRowsDescribe) {
  AFB file = NewFile();
  file.AddListedTable(u"Orders");
  file.AddListedTable(u"Order Lines");
  file.AddQuery(kTotals, u"Archive lines");
  file.AddQuery(kFirstUnnamed, u"Both");
  file.AddQueryRow({.objectId = kTotals, .attribute = 0});
  file.AddQueryRow({.objectId = kTotals, .attribute = 1, .flag = 3, .name1 = u"Old Lines"});
  file.AddQueryRow({.objectId = kTotals, .attribute = 2, .flag = 8, .name1 = u"Since"});
  file.AddQueryRow({.objectId = kTotals, .attribute = 5, .name1 = u"Orders"});
  file.AddQueryRow({.objectId = kTotals, .attribute = 5, .name1 = u"Order Lines", .name2 = u"L"});
  file.AddQueryRow({.objectId = kFirstUnnamed, .attribute = 1, .flag = 9});
  file.AddQueryRow({.objectId = kTotals, .attribute = 6, .expression = u"L.Qty", .name2 = u"Qty"});
  file.AddQueryRow({.objectId = kTotals,
                    .attribute = 7,
                    .expression = u"Orders.Id = L.OrderId",
                    .flag = 2,
                    .name1 = u"Orders",
                    .name2 = u"L"});
  file.AddQueryRow({.objectId = kTotals, .attribute = 8, .expression = u"Orders.At>[Since]"});
  file.AddQueryRow({.objectId = kTotals, .attribute = 255});
  file.AddQueryRow({.objectId = kFirstUnnamed, .attribute = 3, .flag = 1});
  file.AddQueryRow({.objectId = kFirstUnnamed, .attribute = 5, .expression = u"SELECT Id FROM Orders\r\nWHERE Id > 1",
                    .name2 = u"X1"});
  file.AddQueryRow(
      {.objectId = kFirstUnnamed, .attribute = 5, .expression = u"SELECT OrderId FROM [Order Lines]", .name2 = u"X2"});
  OpenBuilt(file);

  // Clicks a query by sending the tree's click message straight to the frame, and returns the SQL
  // view's text.
  auto shown = [&](const std::u16string& query) {
    SendMessageW(m_frame->m_hWnd, WM_TREEITEM_CLICKED, 4, reinterpret_cast<LPARAM>(Child(u"QUERIES", query)));
    return Utf8(m_frame->m_pPreview->m_wndSqlView.GetWindowText());
  };
  // Attribute 2 with flag 8 gives the PARAMETERS clause. Type flag 3 with Name1 gives the INSERT
  // INTO target, bracketed because of its blank. Join flag 2 gives LEFT JOIN, and Name2 L gives
  // the alias. The 255 row adds nothing.
  EXPECT_EQ(shown(u"Archive lines"),
            " PARAMETERS Since DateTime; INSERT INTO [Old Lines] SELECT L.Qty  FROM Orders LEFT JOIN [Order Lines] AS L "
            "ON Orders.Id = L.OrderId  WHERE Orders.At>[Since];");
  // Type flag 9 with option flag 1 joins the two part expressions with UNION ALL; their line break
  // is kept.
  EXPECT_EQ(shown(u"Both"), " SELECT Id FROM Orders\r\nWHERE Id > 1 UNION ALL SELECT OrderId FROM [Order Lines];");
}

// A Jet 4 MSysQueries of another shape is read through the fixed eight columns.
class Jet4QueryListing : public QueryListing {};

TEST_P(Jet4QueryListing, AQueryTableOfAnotherShapeIsReadThroughTheFixedColumns) {
  AFB file = NewFile();
  // The builder writes MSysQueries with five columns.
  file.LimitQueryColumns(5);
  file.AddQuery(kTotals, u"Totals");
  file.AddQueryRow({.objectId = kTotals, .attribute = 0, .flag = 1});
  file.AddQueryRow({.objectId = kTotals, .attribute = 5, .name1 = u"Orders"});
  OpenBuilt(file);
  EXPECT_EQ(Described(m_frame->m_mapQueryRows[kTotals]),
            (std::vector<std::string>{"-2147483640 0  1", "-2147483640 5 Orders 0"}));
  // The engine still reports eight header columns for that table.
  EXPECT_EQ(m_frame->m_pEngine->HeaderColumnCount(), 8u);
}

// Deleted rows come back only where they cannot garble a live query.
TEST_P(QueryListing, DeletedQueryRowsNeverJoinALiveQuery) {
  AFB file = NewFile();
  file.AddListedTable(u"Orders");
  file.AddQuery(kTotals, u"Totals");
  // A deleted query under the live Totals id; the last argument marks it deleted, and it is not
  // listed.
  file.AddQuery(kTotals, u"TotalsBeforeRename", 0, true);
  // A deleted query whose id no live query uses is listed.
  file.AddQuery(kFirstUnnamed, u"Dropped", 0, true);
  file.AddQueryRow({.objectId = kTotals, .attribute = 5, .name1 = u"Orders"});
  // A deleted row of the live Totals id is not filed with it.
  file.AddQueryRow({.objectId = kTotals, .attribute = 5, .name1 = u"Stale", .deleted = true});
  file.AddQueryRow({.objectId = kFirstUnnamed, .attribute = 5, .name1 = u"Gone", .deleted = true});
  OpenBuilt(file, {.deletedRecords = true});

  EXPECT_EQ(Utf8(ChildrenOf(u"QUERIES")), Utf8(Lines{u"Dropped", u"Totals"}));
  EXPECT_EQ(Described(m_frame->m_mapQueryRows[kTotals]), std::vector<std::string>{"-2147483640 5 Orders 0"});
  // The deleted row of the dropped query is filed under its id.
  EXPECT_EQ(Described(m_frame->m_mapQueryRows[kFirstUnnamed]), std::vector<std::string>{"-2147483630 5 Gone 0"});

  // Without the option the deleted MSysQueries rows are not read at all.
  Open({.path = m_dir / "file.mdb", .deletedRecords = false});
  // Without the option nothing is filed for the dropped query, though it is still listed.
  EXPECT_EQ(m_frame->m_mapQueryRows.count(kFirstUnnamed), 0u);
  EXPECT_EQ(Utf8(ChildrenOf(u"QUERIES")), Utf8(Lines{u"Dropped", u"Totals"}));
}

TEST_P(QueryListing, RelationshipsOneItemPerRowWithTheWritersTextNewestOnTop) {
  AFB file = NewFile();
  file.AddListedTable(u"Customers");
  file.AddListedTable(u"Orders");
  file.AddQuery(kTotals, u"Totals");
  // The last field is filed as the item's attributes, checked below.
  file.AddRelation({u"R", u"Orders", u"CustomerID", u"Customers", u"ID", 0x1100});
  file.AddRelation({u"Pair", u"Orders", u"A", u"Customers", u"X"});
  file.AddRelation({u"Pair", u"Orders", u"B", u"Customers", u"Y"});
  file.AddRelation({u"", u"Orders", u"C", u"Customers", u"Z"});  // no name: left out
  OpenBuilt(file);

  // RELATIONSHIPS is added last and stands on top.
  EXPECT_EQ(RootTexts(), (std::vector<std::string>{"RELATIONSHIPS", "QUERIES", "Tables"}));
  // There is one item per row, naming the relation, the tables and the fields, each ending in a
  // blank and a line feed. The two rows of Pair give two items, newest first.
  EXPECT_EQ(Utf8(ChildrenOf(u"RELATIONSHIPS")),
            Utf8(Lines{u"RELATION : Pair ||TABLES : Orders->Customers ||FIELDS : B->Y \n",
                       u"RELATION : Pair ||TABLES : Orders->Customers ||FIELDS : A->X \n",
                       u"RELATION : R ||TABLES : Orders->Customers ||FIELDS : CustomerID->ID \n"}));
  EXPECT_TRUE(AllChecked());
  const MdbTreeItemData* record =
      RecordOf(Child(u"RELATIONSHIPS", u"RELATION : R ||TABLES : Orders->Customers ||FIELDS : CustomerID->ID \n"));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->kind, MdbTreeItemData::Relationship);
  // A relationship item's record has id 0.
  EXPECT_EQ(record->id, 0);
  EXPECT_EQ(record->attributes, 0x1100);
  EXPECT_EQ(RecordOf(m_frame->m_hRelationsRoot)->kind, MdbTreeItemData::Root);
}

// A deleted relationship row is listed only as a relationship of its own between
// two listed tables.
TEST_P(QueryListing, DeletedRelationshipRowsOnlyBetweenListedTablesAndNeverBesideALiveOne) {
  AFB file = NewFile();
  file.AddListedTable(u"Customers");
  file.AddListedTable(u"Orders");
  file.AddRelation({u"Live", u"Orders", u"CustomerID", u"Customers", u"ID"});
  // A deleted row under the live relationship's name is dropped.
  file.AddRelation({.relationship = u"Live", .object = u"Orders", .column = u"Old", .referencedObject = u"Customers",
                    .referencedColumn = u"ID", .deleted = true});
  // A deleted row with a name of its own between Orders and Customers is listed.
  file.AddRelation({.relationship = u"Former", .object = u"Orders", .column = u"CustomerID",
                    .referencedObject = u"Customers", .referencedColumn = u"ID", .deleted = true});
  // Invoices is not a listed table, so this row is dropped.
  file.AddRelation({.relationship = u"ToDroppedTable", .object = u"Invoices", .column = u"OrderID",
                    .referencedObject = u"Orders", .referencedColumn = u"ID", .deleted = true});
  OpenBuilt(file);

  // Former, added after Live, stands above it.
  EXPECT_EQ(Utf8(ChildrenOf(u"RELATIONSHIPS")),
            Utf8(Lines{u"RELATION : Former ||TABLES : Orders->Customers ||FIELDS : CustomerID->ID \n",
                       u"RELATION : Live ||TABLES : Orders->Customers ||FIELDS : CustomerID->ID \n"}));
}

TEST_P(QueryListing, AFileWithoutQueriesOrRelationshipsHasOnlyTheTablesRoot) {
  AFB file = NewFile();
  file.AddListedTable(u"Orders");
  OpenBuilt(file);
  EXPECT_EQ(RootTexts(), std::vector<std::string>{"Tables"});
  // Both root handles stay null when their branch is not added.
  EXPECT_EQ(m_frame->m_hQueriesRoot, nullptr);
  EXPECT_EQ(m_frame->m_hRelationsRoot, nullptr);
  EXPECT_TRUE(m_frame->m_mapQueryRows.empty());
}

// The Jet 4 suite runs with false, the Jet 4 parameter, alone.
INSTANTIATE_TEST_SUITE_P(Jet4, Jet4QueryListing, testing::Values(false));
INSTANTIATE_TEST_SUITE_P(BothGenerations, QueryListing, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Jet3" : "Jet4"; });

}  // namespace

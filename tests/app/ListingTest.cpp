// The scan worker's table listing on small files of both generations: the tree it
// builds, the catalog rules, the log lines, Advanced mode.
#include <gtest/gtest.h>

#include "engine/MdbParent.h"
#include "support/OpenFixture.h"
#include "tests/support/AccessFileBuilder.h"
#include "tests/support/DamagedCopy.h"

namespace {

using AFB = AccessFileBuilder;
using Lines = std::vector<std::u16string>;

class Listing : public OpenTest, public testing::WithParamInterface<bool> {
 protected:
  AFB NewFile() const { return GetParam() ? AFB::Jet3() : AFB::Jet4(); }
  std::u16string VersionLine() const {
    return GetParam() ? u"File version \"Access 97\" is selected." : u"File version \"Access(2000-2010)\" is selected.";
  }
  void OpenBuilt(AFB& file, OpenChoice choice = {}) {
    choice.path = m_dir / "file.mdb";
    file.Write(choice.path);
    Open(choice);
  }
};

TEST_P(Listing, StandardModeListsTablesWithTheirIndexesNewestOnTopAllChecked) {
  AFB file = NewFile();
  file.AddListedTable(u"Customers", {{u"PrimaryKey", {0}, AFB::kPrimary}});
  file.AddListedTable(u"Orders", {{u"PrimaryKey", {0}, AFB::kPrimary},
                                  {u"ByName", {1}},
                                  {u"CustomersOrders", {1}, AFB::kForeignKey}});
  file.AddListedTable(u"Notes");
  OpenBuilt(file);

  EXPECT_EQ(Utf8(TreeLines()), Utf8(Lines{
                                   u"Tables",
                                   u"  Notes",
                                   u"  Orders",
                                   u"    INDEXES",
                                   u"      ByName",
                                   u"        IsUnique : FALSE",
                                   u"        IsPrimary : FALSE",
                                   u"        Column Names : Name ",
                                   u"      PrimaryKey",
                                   u"        IsUnique : TRUE",
                                   u"        IsPrimary : TRUE",
                                   u"        Column Names : Id ",
                                   u"  Customers",
                                   u"    INDEXES",
                                   u"      PrimaryKey",
                                   u"        IsUnique : TRUE",
                                   u"        IsPrimary : TRUE",
                                   u"        Column Names : Id ",
                               }));
  EXPECT_TRUE(AllChecked());
  // Every listed table once, in catalog order; entry i of the object-page table
  // belongs to table i, and every listed table had its definition loaded with indexes.
  ASSERT_EQ(m_frame->m_vecTables.size(), 3u);
  EXPECT_EQ(Utf8(m_frame->m_vecTableNames), Utf8(Lines{u"Customers", u"Orders", u"Notes"}));
  for (size_t i = 0; i < m_frame->m_vecTables.size(); ++i) {
    EXPECT_EQ(m_frame->m_aObjectPages[i], m_frame->m_vecTables[i].tdefPage) << i;
    EXPECT_EQ(m_frame->m_mapTdefPages.count(m_frame->m_vecTables[i].tdefPage), 1u) << i;
  }
  EXPECT_LE(m_frame->m_aObjectPages[3], 0);
  // Only the catalog search notes MSysQueries: it found the catalog at page 2, the
  // first definition page of the scan.
  EXPECT_EQ(m_frame->m_nQueriesPage, 4);
}

TEST_P(Listing, LogLinesInOrderAndTheClosingBox) {
  AFB file = NewFile();
  file.AddListedTable(u"Customers");
  OpenBuilt(file, {.systemTables = true, .deletedRecords = true});

  const std::u16string path = (m_dir / "file.mdb").u16string();
  EXPECT_EQ(Utf8(LogLines()), Utf8(Lines{
                                  path + u" File is selected for recovery....",
                                  u"Standard Mode selected to scan the corrupt file.",
                                  VersionLine(),
                                  u"User has selected \"Show system Tables\" option.",
                                  u"User has selected \"Deleted records\" option.",
                                  u"Currently scanning data definition pages...",
                                  u"Searching for Tables...",
                                  u"Searching for Tables...",
                                  u"Listing Queries...",
                                  u"Listing relationships...",
                                  u"Scanning process completed for the selected file.",
                              }));
  ASSERT_EQ(m_boxes.Boxes().size(), 1u);
  EXPECT_EQ(Utf8(m_boxes.Boxes()[0].text), "Scanning process completed for the selected file.");
  EXPECT_EQ(m_boxes.Boxes()[0].type, MB_OK | MB_ICONINFORMATION);
  EXPECT_EQ(m_boxes.Boxes()[0].owner, m_frame->m_hWnd);
  EXPECT_EQ(theApp.IsRunning(), 0);
}

// A whole scan that lists no table says so, in the log and in the closing box,
// instead of "completed" over an empty tree: Standard mode on a file of system
// tables only, Advanced mode on a copy whose definition pages are all zeroed.
TEST_P(Listing, AScanThatFindsNoTableSaysSo) {
  AFB file = NewFile();
  file.Write(m_dir / "file.mdb");
  DamagedCopy copy(ReadWholeFile(m_dir / "file.mdb"));
  for (size_t page : copy.PagesOfType(jet::kDefinitionPage)) copy.ZeroPage(page);
  copy.Write(m_dir / "nodefinitions.mdb");

  const std::u16string noTable = u"No table was found in the selected file.";
  for (const auto& [name, mode] : {std::pair{"file.mdb", 0}, std::pair{"nodefinitions.mdb", 1}}) {
    SCOPED_TRACE(name);
    m_boxes.Clear();
    Open({.path = m_dir / name, .mode = mode});
    EXPECT_TRUE(ChildrenOf(u"Tables").empty());
    const Lines log = LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(Utf8(log.back()), Utf8(noTable));
    EXPECT_EQ(std::count(log.begin(), log.end(), u"Scanning process completed for the selected file."), 0);
    EXPECT_EQ(Utf8(m_boxes.Texts()), Utf8(Lines{noTable}));
  }
}

TEST_P(Listing, SystemTablesOnlyWithTheOptionAndOnlyByTheirExactPrefix) {
  AFB file = NewFile();
  file.AddListedTable(u"msysLowerCase");
  file.AddListedTable(u"Orders");
  for (bool system : {false, true}) {
    SCOPED_TRACE(system);
    if (!system) {
      OpenBuilt(file, {.systemTables = false});
    } else {
      Open({.path = m_dir / "file.mdb", .systemTables = true});
    }
    Lines expected = {u"Orders", u"msysLowerCase"};
    if (system) expected = {u"Orders", u"msysLowerCase", u"MSysRelationships", u"MSysQueries", u"MSysObjects"};
    EXPECT_EQ(Utf8(ChildrenOf(u"Tables")), Utf8(expected));
  }
}

TEST_P(Listing, RepeatedCatalogRowsAreListedOnceAndANameForAnotherPageGetsCopy) {
  AFB file = NewFile();
  const int orders = file.AddListedTable(u"Orders");
  file.AddCatalogRow({.id = orders, .name = u"Orders"});
  const int other = file.AddTable({{u"Id", 4, 4}});
  file.AddCatalogRow({.id = other, .name = u"Orders"});
  OpenBuilt(file);

  EXPECT_EQ(Utf8(ChildrenOf(u"Tables")), Utf8(Lines{u"Orders_Copy", u"Orders"}));
  ASSERT_EQ(m_frame->m_vecTables.size(), 2u);
  EXPECT_EQ(m_frame->m_vecTables[0].tdefPage, orders);
  EXPECT_EQ(m_frame->m_vecTables[1].tdefPage, other);
}

TEST_P(Listing, RowsNamingNoTableOrANameOfBlanksAreDroppedOrRenamed) {
  AFB file = NewFile();
  file.AddListedTable(u"Orders");
  file.AddCatalogRow({.id = 3, .name = u"NotADefinition"});   // page 3 is no table definition
  file.AddCatalogRow({.id = 9999, .name = u"PastTheEnd"});
  file.AddCatalogRow({.id = 1, .name = u"TooLow"});
  const int blank = file.AddTable({{u"Id", 4, 4}});
  file.AddCatalogRow({.id = blank, .name = u"   "});
  const int unnamed = file.AddTable({{u"Id", 4, 4}});
  file.AddCatalogRow({.id = unnamed, .name = u""});
  OpenBuilt(file);

  // The search drops the blank name; the page-2 listing keeps it, under its position.
  // A name that is not there at all reads as one blank in Jet 4 and as nothing in
  // Jet 3, so only Jet 4 keeps that table, under its own position.
  Lines expected{u"RecoveredTable_1", u"Orders"};
  if (!GetParam()) expected.insert(expected.begin(), u"RecoveredTable_2");
  EXPECT_EQ(Utf8(ChildrenOf(u"Tables")), Utf8(expected));
  ASSERT_EQ(m_frame->m_vecTables.size(), expected.size());
  EXPECT_EQ(m_frame->m_vecTables[1].tdefPage, blank);
  if (!GetParam()) {
    EXPECT_EQ(m_frame->m_vecTables[2].tdefPage, unnamed);
  }
  EXPECT_EQ(Utf8(m_frame->m_vecTableNames[1]), "RecoveredTable_1");
}

// A linked table's Id names no definition of this file, even where a page of that
// number holds one: listing it would save another table's rows under its name.
TEST_P(Listing, LinkedTablesAreNotListedWhateverPageTheirIdNames) {
  AFB file = NewFile();
  file.AddListedTable(u"Orders");
  const int stray = file.AddTable({{u"Id", 4, 4}});
  file.AddCatalogRow({.id = stray, .name = u"LinkedOdbc", .type = 4});
  file.AddCatalogRow({.id = stray, .name = u"LinkedAccess", .type = 6});
  OpenBuilt(file);

  EXPECT_EQ(Utf8(ChildrenOf(u"Tables")), Utf8(Lines{u"Orders"}));
  EXPECT_EQ(m_frame->m_vecTables.size(), 1u);
}

// A table that looks like a catalog (Name, Id and Type among five columns) is not
// the catalog without the catalog's own ParentId and Flags columns.
TEST_P(Listing, SearchTakesOnlyATableWithTheCatalogsOwnColumnsForTheCatalog) {
  AFB file = NewFile();
  file.AddListedTable(u"Orders");
  const auto text = [&](const char16_t* s) { return RowBuilder::Value(file.Text(s)); };
  const int decoy = file.AddTable(
      {{u"Id", 4, 4}, {u"Name", 10, 0}, {u"Type", 3, 2}, {u"Color", 4, 4}, {u"Size", 4, 4}}, {},
      {{{RowBuilder::U32(2), text(u"Impostor"), RowBuilder::U16(1), RowBuilder::U32(0), RowBuilder::U32(0)}}});
  file.AddCatalogRow({.id = decoy, .name = u"Shapes"});
  OpenBuilt(file);

  EXPECT_EQ(Utf8(ChildrenOf(u"Tables")), Utf8(Lines{u"Shapes", u"Orders"}));
  EXPECT_EQ(m_frame->m_nQueriesPage, 4);
}

// Deleted catalog rows bring dropped tables back, but never a second copy of a
// live table and never a new name for one.
TEST_P(Listing, DeletedCatalogRowsNeverDuplicateOrRenameLiveTables) {
  AFB file = NewFile();
  const int orders = file.AddListedTable(u"Orders");
  file.AddCatalogRow({.id = orders, .name = u"OrdersBeforeRename", .deleted = true});
  const int old = file.AddTable({{u"Id", 4, 4}});
  file.AddCatalogRow({.id = old, .name = u"Orders", .deleted = true});
  const int dropped = file.AddTable({{u"Id", 4, 4}});
  file.AddCatalogRow({.id = dropped, .name = u"Dropped", .deleted = true});
  // A live table listed after a deleted row of the same name keeps its name too.
  const int staleFirst = file.AddTable({{u"Id", 4, 4}});
  file.AddCatalogRow({.id = staleFirst, .name = u"Customers", .deleted = true});
  const int customers = file.AddListedTable(u"Customers");

  OpenBuilt(file);
  for (bool showDeleted : {true, false}) {
    SCOPED_TRACE(showDeleted);
    Open({.path = m_dir / "file.mdb", .deletedRecords = showDeleted});
    EXPECT_EQ(Utf8(ChildrenOf(u"Tables")),
              Utf8(Lines{u"Customers", u"Customers_Copy", u"Dropped", u"Orders_Copy", u"Orders"}));
    std::map<std::u16string, int> pages;
    for (const MdbTableEntry& t : m_frame->m_vecTables) pages[t.name] = t.tdefPage;
    EXPECT_EQ(pages[u"Orders"], orders);
    EXPECT_EQ(pages[u"Orders_Copy"], old);
    EXPECT_EQ(pages[u"Customers"], customers);
    EXPECT_EQ(pages[u"Customers_Copy"], staleFirst);
    EXPECT_EQ(pages[u"Dropped"], dropped);
  }
}

TEST_P(Listing, AdvancedModeListsEveryDefinitionPageByNumberNewestOnTop) {
  AFB file = NewFile();
  const int customers = file.AddListedTable(u"Customers", {{u"PrimaryKey", {0}, AFB::kPrimary}});
  OpenBuilt(file, {.mode = 1});

  Lines tables;
  for (int page : {customers, 5, 4, 2}) tables.push_back(text::Format(u"Table %d", page));
  EXPECT_EQ(Utf8(ChildrenOf(u"Tables")), Utf8(tables));
  EXPECT_TRUE(AllChecked());
  // No INDEXES branch: the Tables root and its table items are the whole tree.
  EXPECT_EQ(TreeLines().size(), 1 + tables.size());
  ASSERT_EQ(m_frame->m_vecTables.size(), tables.size());
  EXPECT_EQ(m_frame->m_vecTables.front().tdefPage, 2);
  EXPECT_EQ(Utf8(m_frame->m_vecTables.front().name), "Table 2");
  const Lines log = LogLines();
  ASSERT_GE(log.size(), 6u);
  EXPECT_EQ(log[1], u"Advanced Mode selected to scan the corrupt file.");
  EXPECT_EQ(Utf8(Lines(log.begin() + 4, log.begin() + 6)),
            Utf8(Lines{u"Currently scanning data definition pages...", u"Listing tables..."}));
}

TEST_P(Listing, SecondOpenInAdvancedModeKeepsNothingOfTheFirstFile) {
  AFB first = NewFile();
  first.AddListedTable(u"FirstFileTable");
  first.Write(m_dir / "first.mdb");
  Open({.path = m_dir / "first.mdb"});
  ASSERT_EQ(ChildrenOf(u"Tables"), Lines{u"FirstFileTable"});

  AFB second = NewFile();
  second.Write(m_dir / "second.mdb");
  Open({.path = m_dir / "second.mdb", .mode = 1});
  for (const MdbTableEntry& t : m_frame->m_vecTables) EXPECT_NE(Utf8(t.name), "FirstFileTable");
  EXPECT_EQ(Utf8(ChildrenOf(u"Tables")), Utf8(Lines{u"Table 5", u"Table 4", u"Table 2"}));
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, Listing, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Jet3" : "Jet4"; });

}  // namespace

// Save writes the checked tables, queries and relationships into a new database in
// a fresh folder named after the damaged file.
#include <gtest/gtest.h>

#include "app/COmbrellStatic.h"
#include "app/CRibbonStatusBarCls.h"
#include "app/Resource.h"
#include "engine/MdbParent.h"
#include "platform/core/WideText.h"
#include "platform/ui/CProgressCtrl.h"
#include "platform/ui/WorkerThreads.h"
#include "support/JobFixture.h"
#include "tests/support/SqliteProbe.h"
#include "treectrl/CCheckTree.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Lines = std::vector<std::u16string>;
RowBuilder::Value U32(uint32_t v) { return RowBuilder::U32(v); }

TEST(UpperFileName, IsTheLastComponentUpperCased) {
  struct Case {
    std::u16string path, name;
  } cases[] = {
      {u"/data/crm.accdb", u"CRM.ACCDB"}, {u"/in/Shop.mdb", u"SHOP.MDB"}, {u"crm.accdb", u""},
      {u"/data/", u""},                   {u"", u""},                     {u"/x/Bäckerei.mdb", u"BäCKEREI.MDB"},
  };
  for (const auto& c : cases) EXPECT_EQ(theApp.GetUpperFileName(c.path), c.name) << text::ToUtf8(c.path);
}

class SaveCommand : public JobTest, public testing::WithParamInterface<int> {
 protected:
  // Customers and Orders checked, Extra not; a query over Orders and the relation
  // between the two.
  void AttachShop(const std::string& fileName = "shop.mdb") {
    AccessFileBuilder file = AccessFileBuilder::ForFormat(GetParam());
    auto text = [&](std::u16string_view s) { return RowBuilder::Value(file.Text(s)); };
    const AccessFileBuilder::Index primaryKey{u"PrimaryKey", {0}, AccessFileBuilder::kPrimary};
    const int customers = file.AddTable({{u"ID", jet::kTypeLong, 4}, {u"Name", jet::kTypeText, 0}}, {primaryKey},
                                        {{{U32(1), text(u"Ann")}}, {{U32(2), text(u"Bob")}}});
    const int orders = file.AddTable({{u"OrderID", jet::kTypeLong, 4}, {u"CustID", jet::kTypeLong, 4}}, {primaryKey},
                                     {{{U32(10), U32(1)}}, {{U32(11), U32(2)}}});
    const int extra = file.AddTable({{u"X", jet::kTypeLong, 4}}, {}, {{{U32(7)}}});
    file.Write(m_dir / fileName);
    Attach(m_dir / fileName, GetParam());
    // The listing loads every table with its indexes.
    MdbParent& engine = *m_frame->m_pEngine;
    engine.m_bLoadIndexes = 1;
    for (int page : {customers, orders, extra}) engine.LoadTableDefinition(page);
    engine.m_bLoadIndexes = 0;

    m_customers = AddTableItem(u"Customers", customers);
    m_orders = AddTableItem(u"Orders", orders);
    m_frame->m_pTree->SetCheck(AddTableItem(u"Extra", extra), FALSE);

    MdbTreeItemData root{.kind = MdbTreeItemData::Root};
    m_frame->m_hQueriesRoot = AddItem(TVI_ROOT, u"QUERIES", &root);
    MdbTreeItemData query{.kind = MdbTreeItemData::Query, .id = -2147483640};
    m_query = AddItem(m_frame->m_hQueriesRoot, u"BobsOrders", &query);
    // A query whose definition rows are gone cannot be saved: left unchecked here.
    query.id = -2147483639;
    m_noRows = AddItem(m_frame->m_hQueriesRoot, u"NoRows", &query);
    m_frame->m_pTree->SetCheck(m_noRows, FALSE);
    m_frame->m_mapQueryRows[-2147483640] = {
        {.Attribute = 1, .Flag = 1, .ObjectId = -2147483640},
        {.Attribute = 5, .Name1 = u"Orders", .ObjectId = -2147483640},
        {.Attribute = 6, .Expression = u"Orders.OrderID", .ObjectId = -2147483640},
        {.Attribute = 8, .Expression = u"Orders.CustID=2", .ObjectId = -2147483640}};

    m_frame->m_hRelationsRoot = AddItem(TVI_ROOT, u"RELATIONSHIPS", &root);
    MdbTreeItemData relation{.kind = MdbTreeItemData::Relationship};
    AddItem(m_frame->m_hRelationsRoot,
            u"RELATION : CustomersOrders ||TABLES : Orders->Customers ||FIELDS : CustID->ID \n", &relation);
  }

  void Save(const std::u16string& folder) {
    m_chooser.AnswerFolder(folder);
    m_frame->OnCommand(ID_SAVE_RECOVERED);
    ASSERT_TRUE(WaitForJobs());
  }

  std::u16string Out() const { return (m_dir / "out").u16string(); }

  HTREEITEM m_customers = nullptr, m_orders = nullptr, m_query = nullptr, m_noRows = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Formats, SaveCommand, testing::Values(3, 4),
                         [](const testing::TestParamInfo<int>& info) { return "Jet" + std::to_string(info.param); });

TEST_P(SaveCommand, WritesTheCheckedObjectsIntoAFreshFolder) {
  AttachShop();
  std::filesystem::create_directory(m_dir / "out");
  Save(u"  " + Out() + u" \t");

  const std::filesystem::path database = m_dir / "out" / "SHOP.MDB" / "Rep_SHOP.MDB";
  ASSERT_TRUE(std::filesystem::exists(database));
  EXPECT_EQ(text::ToUtf8(m_frame->m_strOutputPath), database.string());
  EXPECT_EQ(QueryRows(database, "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'MSysQueryDefs' "
                                "ORDER BY name"),
            (Rows{{"Customers"}, {"Orders"}}));
  EXPECT_EQ(QueryRows(database, "SELECT ID, Name FROM Customers ORDER BY ID"), (Rows{{"1", "Ann"}, {"2", "Bob"}}));
  EXPECT_EQ(QueryRows(database, "SELECT Name, SQL FROM MSysQueryDefs"),
            (Rows{{"BobsOrders", " SELECT Orders.OrderID  FROM Orders WHERE Orders.CustID=2;"}}));
  EXPECT_EQ(QueryRows(database, "SELECT * FROM BobsOrders"), (Rows{{"11"}}));
  EXPECT_EQ(QueryRows(database, "SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list('Orders')"),
            (Rows{{"Customers", "CustID", "ID"}}));

  const Lines log = LogLines();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.front(), u"Path selected for saving tables data: " + Out() + u"/SHOP.MDB/");
  EXPECT_EQ(log.back(), u"Saving process completed.");
  const auto boxes = m_boxes.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Saving process completed.");
  EXPECT_EQ(boxes[0].caption, kProductTitle);
  EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONINFORMATION);
  EXPECT_EQ(boxes[0].owner, m_frame->m_hWnd);

  const auto asked = m_chooser.AskedFolders();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, u"Select location to select file(s).");
  EXPECT_EQ(asked[0].owner, m_frame->m_hWnd);
  EXPECT_EQ(m_frame->m_vecSelTables.size(), 2u);
  EXPECT_TRUE(m_frame->m_vecSelQueries.empty());
  EXPECT_TRUE(m_frame->m_vecSelRelations.empty());
  EXPECT_EQ(m_frame->m_bSaving, 0);
  EXPECT_FALSE(m_frame->m_wndStatus->m_wndProgress->IsWindowVisible());
  // Rebuilding the query for the writer leaves the preview area alone.
  EXPECT_EQ(m_frame->m_pPreview->m_wndSqlView.GetWindowText(), u"");
}

TEST_P(SaveCommand, EachFurtherSaveTakesTheNextCounterName) {
  AttachShop();
  std::filesystem::create_directory(m_dir / "out");
  for (int i = 0; i < 3; ++i) Save(Out() + u"/");
  Lines folders;
  for (const char* folder : {"SHOP.MDB", "0SHOP.MDB", "1SHOP.MDB"}) {
    EXPECT_TRUE(std::filesystem::exists(m_dir / "out" / folder / "Rep_SHOP.MDB")) << folder;
    folders.push_back(u"Path selected for saving tables data: " + Out() + u"/" + text::FromUtf8(folder) + u"/");
  }
  Lines selected;
  for (const auto& line : LogLines())
    if (line.starts_with(u"Path selected")) selected.push_back(line);
  EXPECT_EQ(selected, folders);
  EXPECT_EQ(m_boxes.Texts(), Lines(3, u"Saving process completed."));
}

// A checked query the save cannot write is a loss: the box and the log say so and
// point to the log, which names the query.
TEST_P(SaveCommand, ALossEndsTheSaveWithLossesNotCompletion) {
  AttachShop();
  m_frame->m_pTree->SetCheck(m_noRows, TRUE);
  std::filesystem::create_directory(m_dir / "out");
  Save(Out());
  const std::u16string withLosses = u"Saving process finished with losses: see the log for what could not be recovered.";
  const Lines log = LogLines();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.back(), withLosses);
  EXPECT_NE(std::find(log.begin(), log.end(), u"Query \" NoRows \" was not saved: its definition was not found in the file "),
            log.end());
  const auto boxes = m_boxes.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, withLosses);
  EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONINFORMATION);
  EXPECT_EQ(QueryRows(m_dir / "out" / "SHOP.MDB" / "Rep_SHOP.MDB", "SELECT Name FROM MSysQueryDefs"),
            (Rows{{"BobsOrders"}}));
}

// Stop of the scan leaves the stop flag set; Save starts its own job afresh.
TEST_P(SaveCommand, AfterAStoppedScanTheCheckedTablesAreStillWritten) {
  AttachShop();
  m_frame->m_bStop = 1;
  std::filesystem::create_directory(m_dir / "out");
  Save(Out());
  const std::filesystem::path database = m_dir / "out" / "SHOP.MDB" / "Rep_SHOP.MDB";
  EXPECT_EQ(QueryRows(database, "SELECT count(*) FROM Orders"), (Rows{{"2"}}));
  EXPECT_EQ(LogLines().back(), u"Saving process completed.");
}

TEST_P(SaveCommand, APathWithoutFolderGivesCounterNamesAndABareDatabaseName) {
  AttachShop();
  theApp.m_strFilePath = u"shop.mdb";
  std::filesystem::create_directory(m_dir / "out");
  Save(Out());
  EXPECT_TRUE(std::filesystem::exists(m_dir / "out" / "0" / "Rep_"));
}

TEST_P(SaveCommand, UncheckedTablesStillLetQueriesBeWritten) {
  AttachShop();
  for (HTREEITEM table : {m_customers, m_orders}) m_frame->m_pTree->SetCheck(table, FALSE);
  std::filesystem::create_directory(m_dir / "out");
  Save(Out());
  const std::filesystem::path database = m_dir / "out" / "SHOP.MDB" / "Rep_SHOP.MDB";
  EXPECT_EQ(QueryRows(database, "SELECT Name FROM MSysQueryDefs"), (Rows{{"BobsOrders"}}));
  EXPECT_EQ(QueryRows(database, "SELECT count(*) FROM sqlite_master WHERE name IN ('Customers', 'Orders', 'Extra')"),
            (Rows{{"0"}}));
  EXPECT_TRUE(m_frame->m_vecSelTables.empty());
}

// A folder that cannot be made ends the save with the system's reason; the log
// names no folder that was never made, and no job starts.
TEST_P(SaveCommand, AFolderThatCannotBeMadeIsReportedWithItsCause) {
  AttachShop();
  // A file name too long for a folder name.
  theApp.m_strFilePath = u"/in/" + std::u16string(300, u'a') + u".mdb";
  std::filesystem::create_directory(m_dir / "out");
  m_chooser.AnswerFolder(Out());
  m_frame->OnCommand(ID_SAVE_RECOVERED);
  const std::u16string failed = u"Saving failed: the folder \"" + Out() + u"/" + std::u16string(300, u'A') +
                                u".MDB\" could not be created: File name too long";
  EXPECT_EQ(LogLines(), Lines{failed});
  EXPECT_EQ(m_boxes.Texts(), Lines{failed});
  EXPECT_EQ(WorkerThreads::Running(), 0);
  EXPECT_EQ(theApp.IsRunning(), 0);
  EXPECT_EQ(m_frame->m_bSaving, 0);
}

TEST_P(SaveCommand, RefusedWithoutFileFolderOrWhileAJobRuns) {
  m_frame->OnCommand(ID_SAVE_RECOVERED);  // empty tree
  AttachShop();
  theApp.SetRunning(1);
  m_frame->OnCommand(ID_SAVE_RECOVERED);
  theApp.SetRunning(0);
  m_chooser.AnswerFolder(std::nullopt);
  m_frame->OnCommand(ID_SAVE_RECOVERED);
  m_chooser.AnswerFolder((m_dir / "nowhere").u16string());
  m_frame->OnCommand(ID_SAVE_RECOVERED);
  // A tree left from an earlier file with no engine behind it.
  MdbParent* engine = m_frame->m_pEngine;
  m_frame->m_pEngine = nullptr;
  m_frame->OnCommand(ID_SAVE_RECOVERED);
  m_frame->m_pEngine = engine;

  EXPECT_EQ(m_boxes.Texts(), (Lines{u"Please select file to recover data.",
                                    u"Please stop the running process to continue the next process.",
                                    u"Please select valid folder path.", u"Please select valid folder path.",
                                    u"Please select file to recover data."}));
  EXPECT_EQ(m_chooser.AskedFolders().size(), 2u);
  EXPECT_EQ(theApp.IsRunning(), 0);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "nowhere"));
}

TEST_P(SaveCommand, StopEndsTheSaveAndNoJobStartsBeforeItsWorkerHasEnded) {
  AttachShop();
  std::filesystem::create_directory(m_dir / "out");
  m_chooser.AnswerFolder(Out());
  m_frame->OnCommand(ID_SAVE_RECOVERED);
  // The worker waits for this thread to read the tree.
  m_boxes.Answer(IDYES);
  m_frame->OnCommand(ID_STOP_PROCESS);
  ASSERT_GT(WorkerThreads::Running(), 0);
  Click(m_orders);
  ASSERT_TRUE(WaitForJobs());

  const std::filesystem::path database = m_dir / "out" / "SHOP.MDB" / "Rep_SHOP.MDB";
  ASSERT_TRUE(std::filesystem::exists(database));
  EXPECT_EQ(QueryRows(database, "SELECT count(*) FROM sqlite_master WHERE name IN ('Customers', 'Orders')"),
            (Rows{{"0"}}));
  // The save says it was stopped, and what it left out.
  EXPECT_EQ(m_boxes.Texts(), (Lines{u"Are you sure to stop the running process?",
                                    u"Please stop the running process to continue the next process.",
                                    u"Saving process stopped."}));
  const Lines log = LogLines();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(Lines(log.end() - 3, log.end()),
            (Lines{u"Saving stopped: 0 of 2 tables were saved completely ",
                   u"Saving stopped: 1 queries and 1 relationships were not saved ", u"Saving process stopped."}));
  EXPECT_EQ(Sqlite3Shell(database, "PRAGMA integrity_check"), "ok\n");
  EXPECT_EQ(m_frame->m_bSaving, 0);
}

}  // namespace

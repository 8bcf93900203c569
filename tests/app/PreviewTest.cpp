// A click on a table item previews its rows in the record list on a worker; other
// items only name themselves; clicks wait for the running job to end.
#include <gtest/gtest.h>

#include "app/COmbrellStatic.h"
#include "app/CRibbonStatusBarCls.h"
#include "app/Resource.h"
#include "engine/MdbParent.h"
#include "platform/core/ByteView.h"
#include "platform/core/WideText.h"
#include "platform/ui/CProgressCtrl.h"
#include "platform/ui/WorkerThreads.h"
#include "recovery/RecordList.h"
#include "support/JobFixture.h"
#include "tests/support/LvalBuilder.h"
#include "treectrl/CCheckTree.h"

namespace {

using Lines = std::vector<std::u16string>;
using Rows = std::vector<std::vector<std::u16string>>;

using Row = AccessFileBuilder::Row;
// Id, Name and Done are the headings the list must show for both the Tasks and the Blank tables,
// in this order.
const std::vector<AccessFileBuilder::Column> kColumns = {
    {u"Id", jet::kTypeLong, 4}, {u"Name", jet::kTypeText, 0}, {u"Done", jet::kTypeYesNo, 0}};

// Runs every test once per format: the parameter is 3 or 4, and it picks the builder's format, the
// page size used when breaking bytes by hand, and the text that a missing value shows.
class Preview : public JobTest, public testing::WithParamInterface<int> {
 protected:
  // Table "Tasks": row 2 carries the deleted mark, row 3 has only empty cells. A
  // broken deleted row holds a column count no row of the table can have. Table
  // "Blank": two live rows of empty values, and a deleted one.
  void AttachTasks(bool showDeleted, bool breakDeletedRow = false) {
    AccessFileBuilder file = AccessFileBuilder::ForFormat(GetParam());
    auto text = [&](std::u16string_view s) { return RowBuilder::Value(file.Text(s)); };
    // The rows are stored in this order, so four are live and gamma is row index 2, the one that
    // BreakRowTwoOfTasks damages.
    m_tasksPage = file.AddTable(kColumns, {},
                                {{{RowBuilder::U32(1), text(u"alpha"), RowBuilder::Yes()}},
                                 {{RowBuilder::U32(2), text(u"beta"), std::nullopt}},
                                 {.values = {RowBuilder::U32(3), text(u"gamma"), RowBuilder::Yes()}, .deleted = true},
                                 {{std::nullopt, std::nullopt, std::nullopt}},
                                 {{RowBuilder::U32(5), text(u"epsilon"), RowBuilder::Yes()}}});
    // A default-built Value leaves the cell without a value, as the NoValue() texts expected from
    // Blank show.
    const RowBuilder::Value null;
    m_emptyPage = file.AddTable(kColumns, {},
                                {{{null, text(u" "), null}},
                                 {{null, null, null}},
                                 {.values = {null, null, null}, .deleted = true}});
    constexpr uint8_t kLong = jet::kTypeLong;
    // A four-column table, used to check that a later preview of the three-column Tasks drops the
    // fourth heading.
    m_widePage = file.AddTable({{u"A", kLong, 4}, {u"B", kLong, 4}, {u"C", kLong, 4}, {u"D", kLong, 4}}, {},
                               {{{RowBuilder::U32(1), RowBuilder::U32(2), RowBuilder::U32(3), RowBuilder::U32(4)}}});
    file.Write(m_dir / "tasks.mdb");
    // The bytes are broken after Write and before Attach, so the engine only reads the damaged
    // file.
    if (breakDeletedRow) BreakRowTwoOfTasks(m_dir / "tasks.mdb");
    Attach(m_dir / "tasks.mdb", GetParam(), showDeleted);
    // Only Tasks gets a tree item here; tests add Blank, Wide and the rest themselves when they
    // need them.
    m_tasks = AddTableItem(u"Tasks", m_tasksPage);
  }

  // Finds each page whose first byte is 1 and whose 32-bit value at offset 4 is the Tasks
  // definition page, then overwrites the first two bytes of row index 2 in it with 0xFF.
  void BreakRowTwoOfTasks(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes = ReadWholeFile(path);
    // Each entry is read as 16 bits, so the added 4 skips the entries of rows 0 and 1 to reach row
    // index 2.
    const size_t pageSize = GetParam() == 3 ? 2048 : 4096, rowTwoEntry = (GetParam() == 3 ? 10 : 14) + 4;
    // Page 0 is skipped, and a trailing partial page is never read, since the loop needs a whole
    // page ahead of at.
    for (size_t at = pageSize; at + pageSize <= bytes.size(); at += pageSize) {
      const ByteView page(bytes.data() + at, pageSize);
      if (page.u8or(0, 0) != 1 || page.u32or(4, 0) != static_cast<uint32_t>(m_tasksPage)) continue;
      // The mask drops the entry's bits above 2*pageSize-1 before the entry is used as an offset;
      // for a 4096-byte page that keeps the low 13 bits. If the offset still lands past the file,
      // bytes.at throws.
      const size_t start = page.u16or(rowTwoEntry, 0) & (2 * pageSize - 1);
      bytes.at(at + start) = 0xFF;
      bytes.at(at + start + 1) = 0xFF;
    }
    WriteWholeFile(path, bytes);
  }

  // Reads the status bar's progress control, which the tests expect to be hidden once a preview
  // has ended or failed.
  bool ProgressShown() { return m_frame->m_wndStatus->m_wndProgress->IsWindowVisible(); }

  // The text of a value the row does not hold: Jet 3 gives no text, Jet 4 one blank.
  std::u16string NoValue() const { return GetParam() == 3 ? u"" : u" "; }

  // The definition pages of the three tables that AttachTasks writes, and the tree item of Tasks;
  // they stay zero and null until AttachTasks runs.
  int m_tasksPage = 0, m_emptyPage = 0, m_widePage = 0;
  HTREEITEM m_tasks = nullptr;
};

// The name generator turns the parameters into the suffixes Jet3 and Jet4 of each test's name.
INSTANTIATE_TEST_SUITE_P(Formats, Preview, testing::Values(3, 4),
                         [](const testing::TestParamInfo<int>& info) { return "Jet" + std::to_string(info.param); });

TEST_P(Preview, TableClickShowsTheLiveRowsWithCaptionAndLog) {
  AttachTasks(false);
  Click(m_tasks);
  // The job is still running right after the click, since the rows are read on a worker;
  // WaitForJobs then lets it finish.
  EXPECT_EQ(theApp.IsRunning(), 1);
  ASSERT_TRUE(WaitForJobs());

  EXPECT_EQ(ListColumnHeadings(), (Lines{u"Id", u"Name", u"Done"}));
  // Each of the three columns opens 200 wide.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(m_frame->m_pPreview->m_wndRecordList.GetColumnWidth(c), 200);
  // Gamma is left out as a deleted row. The missing Done of beta and of the null row reads False.
  // The null row's Id and Name show the format's NoValue text.
  EXPECT_EQ(ListRows(), (Rows{{u"1", u"alpha", u"True"},
                              {u"2", u"beta", u"False"},
                              {NoValue(), NoValue(), u"False"},
                              {u"5", u"epsilon", u"True"}}));
  // The caption and the log both count the four live rows, not the five that are stored.
  EXPECT_EQ(Caption(), u"Tasks [4]");
  EXPECT_EQ(LogLines(), (Lines{u"Please wait while Tasks Table is scanning....", u"Tasks[4] records found."}));
  EXPECT_TRUE(m_frame->m_pPreview->m_wndRecordList.IsWindowVisible());
  EXPECT_FALSE(m_frame->m_pPreview->m_wndSqlView.IsWindowVisible());
  EXPECT_FALSE(ProgressShown());
  // The bar ends full: one step past the table's row count.
  int lower = -1, upper = -1;
  m_frame->m_wndStatus->m_wndProgress->GetRange(lower, upper);
  EXPECT_EQ(lower, 0);
  // The upper end is compared with the engine's own row count, so the test does not fix how many
  // stored rows that count takes in.
  EXPECT_EQ(upper, static_cast<int>(m_frame->m_pEngine->CountTableRows(m_tasksPage)) + 1);
  EXPECT_EQ(m_frame->m_wndStatus->m_wndProgress->GetPos(), upper);
  // The frame remembers the name and definition page of the table it shows; the refused-click test
  // relies on the name staying put.
  EXPECT_EQ(m_frame->m_strSelName, u"Tasks");
  EXPECT_EQ(m_frame->m_nCurTablePage, m_tasksPage);
}

TEST_P(Preview, DeletedRowsShowWithTheOptionMarkedInAnEmptyHeadedColumn) {
  AttachTasks(true);
  Click(m_tasks);
  ASSERT_TRUE(WaitForJobs());
  // With the option on, a fourth column with an empty heading follows the table's own columns.
  EXPECT_EQ(ListColumnHeadings(), (Lines{u"Id", u"Name", u"Done", u""}));
  // Only the gamma row is marked; the live rows keep an empty mark cell.
  EXPECT_EQ(ListRows(), (Rows{{u"1", u"alpha", u"True", u""},
                              {u"2", u"beta", u"False", u""},
                              {u"3", u"gamma", u"True", u"Deleted Record"},
                              {NoValue(), NoValue(), u"False", u""},
                              {u"5", u"epsilon", u"True", u""}}));
  // The count now takes in the deleted row, which makes five.
  EXPECT_EQ(Caption(), u"Tasks [5]");
}

// A deleted row whose bytes are no row of the table is not shown; the log says how
// many were passed over.
TEST_P(Preview, DeletedRowsThatAreNoRowsOfTheTableAreCountedInTheLog) {
  // Both flags are set: deleted rows are shown, and the gamma row's bytes are damaged before
  // Attach.
  AttachTasks(true, true);
  Click(m_tasks);
  ASSERT_TRUE(WaitForJobs());
  // The damaged row is gone, yet the mark column stays because the option is on.
  EXPECT_EQ(ListRows(), (Rows{{u"1", u"alpha", u"True", u""},
                              {u"2", u"beta", u"False", u""},
                              {NoValue(), NoValue(), u"False", u""},
                              {u"5", u"epsilon", u"True", u""}}));
  // The skip line comes between the scanning line and the count line.
  EXPECT_EQ(LogLines(), (Lines{u"Please wait while Tasks Table is scanning....",
                               u"1 deleted records of Table \" Tasks \" were not readable and were skipped ",
                               u"Tasks[4] records found."}));
}

// A cell shows the start of a long text: the list keeps that much of it, cut
// between whole characters, and the rest of the row as it is.
TEST_P(Preview, ALongTextKeepsWhatACellCanShow) {
  AccessFileBuilder file = AccessFileBuilder::ForFormat(GetParam());
  std::u16string note;
  // Grows the memo from pieces such as "note 0 " and "note 1 " until it holds at least 1500
  // characters.
  for (int i = 0; note.size() < 1500; ++i) note += u"note " + text::Number(i) + u" ";
  const int page = file.AddTable({{u"Id", jet::kTypeLong, 4}, {u"Note", jet::kTypeMemo, 0}}, {},
                                 {{{RowBuilder::U32(1), RowBuilder::Value(LvalBuilder::Inline(file.Text(note)))}}});
  file.Write(m_dir / "notes.mdb");
  Attach(m_dir / "notes.mdb", GetParam());
  Click(AddTableItem(u"Notes", page));
  ASSERT_TRUE(WaitForJobs());
  // substr takes the first kShownTextLength characters, or the whole note if the note is the
  // shorter.
  EXPECT_EQ(ListRows(), (Rows{{u"1", note.substr(0, RecordList::kShownTextLength)}}));
}

// A damaged header may count more columns than the list takes: the list keeps 256
// of them, and the mark column still follows them.
TEST_P(Preview, AtMost256TableColumnsThenTheMarkColumn) {
  AttachTasks(true);
  Click(m_tasks);
  ASSERT_TRUE(WaitForJobs());
  // The column count is raised only after the preview, so only the column insert below sees 300;
  // Jet 3 and Jet 4 keep it in different headers.
  MdbParent& engine = *m_frame->m_pEngine;
  (GetParam() == 3 ? engine.m_hdr3.columnCount : engine.m_hdr4.columnCount) = 300;

  for (bool showDeleted : {true, false}) {
    theApp.m_bShowDeletedRecords = showDeleted;
    // Removes the columns the list holds now, before the headings are built again from the altered
    // header.
    m_frame->ClearRecordList(m_frame->m_pPreview->m_wndRecordList.GetColumnCount());
    m_frame->InsertRecordColumns();
    const Lines headings = ListColumnHeadings();
    // 257 is the 256 table columns plus the mark column; without the option, only the 256 remain.
    ASSERT_EQ(headings.size(), showDeleted ? 257u : 256u);
    // The first three keep the names of the real Tasks columns; the text of the rest is not
    // checked.
    EXPECT_EQ(Lines(headings.begin(), headings.begin() + 3), (Lines{u"Id", u"Name", u"Done"}));
    if (showDeleted) {
      EXPECT_EQ(headings.back(), u"");
    }
  }
}

// A live row is a row, whatever its values, and Save stores it; a deleted row whose
// every value is empty is not shown.
TEST_P(Preview, LiveRowsOfEmptyValuesAreShownDeletedOnesAreNot) {
  AttachTasks(false);
  const HTREEITEM blank = AddTableItem(u"Blank", m_emptyPage);
  for (bool showDeleted : {false, true}) {
    SCOPED_TRACE(showDeleted ? "deleted rows shown" : "deleted rows hidden");
    theApp.m_bShowDeletedRecords = showDeleted;
    // The same item is clicked in both passes, so each pass's rows replace those of the pass
    // before.
    Click(blank);
    ASSERT_TRUE(WaitForJobs());
    // The first row's Name is a stored blank, so it reads " " in both formats. Its other cells,
    // and those of the second row, show NoValue() and False. The deleted all-empty row never
    // appears, so the count is 2 both times.
    const Rows expected = showDeleted ? Rows{{NoValue(), u" ", u"False", u""}, {NoValue(), NoValue(), u"False", u""}}
                                      : Rows{{NoValue(), u" ", u"False"}, {NoValue(), NoValue(), u"False"}};
    EXPECT_EQ(ListRows(), expected);
    EXPECT_EQ(Caption(), u"Blank [2]");
    EXPECT_EQ(LogLines().back(), u"Blank[2] records found.");
  }
}

TEST_P(Preview, ANewPreviewLeavesNothingOfTheLastOne) {
  AttachTasks(false);
  // Wide is previewed first, so its four headings must be gone once Tasks is shown.
  Click(AddTableItem(u"Wide", m_widePage));
  ASSERT_TRUE(WaitForJobs());
  ASSERT_EQ(ListColumnHeadings().size(), 4u);
  Click(m_tasks);
  ASSERT_TRUE(WaitForJobs());
  EXPECT_EQ(ListColumnHeadings(), (Lines{u"Id", u"Name", u"Done"}));
  // Only the four live rows of Tasks are listed, with nothing left from Wide.
  EXPECT_EQ(ListRows().size(), 4u);
}

TEST_P(Preview, RootsAndItemsWithoutRecordOnlyNameThemselves) {
  AttachTasks(false);
  // A child item with no record data behind it, given by the null third argument.
  HTREEITEM index = AddItem(m_tasks, u"INDEXES", nullptr);
  // The tables root and the data-less index item are checked the same way.
  for (HTREEITEM item : {m_frame->m_hTablesRoot, index}) {
    const std::u16string text = m_frame->m_pTree->GetItemText(item);
    Click(item);
    // Nothing starts: the running flag stays 0 and no worker thread exists.
    EXPECT_EQ(theApp.IsRunning(), 0);
    EXPECT_EQ(WorkerThreads::Running(), 0);
    // The caption becomes the item's own tree text.
    EXPECT_EQ(Caption(), text);
    EXPECT_TRUE(m_frame->m_pPreview->m_wndRecordList.IsWindowVisible());
    EXPECT_FALSE(m_frame->m_pPreview->m_wndSqlView.IsWindowVisible());
  }
  // Neither click writes to the log.
  EXPECT_TRUE(LogLines().empty());
}

TEST_P(Preview, QueryItemsShowTheirSqlOrNothing) {
  AttachTasks(false);
  // The root and query records live on the stack for the whole test; the tree items are given
  // their addresses.
  MdbTreeItemData root{.kind = MdbTreeItemData::Root};
  m_frame->m_hQueriesRoot = AddItem(TVI_ROOT, u"QUERIES", &root);
  MdbTreeItemData query{.kind = MdbTreeItemData::Query, .id = 77};
  HTREEITEM withRows = AddItem(m_frame->m_hQueriesRoot, u"Open tasks", &query);
  query.id = 78;
  HTREEITEM withoutRows = AddItem(m_frame->m_hQueriesRoot, u"Lost", &query);
  // The map is filled by hand for id 77 only, with a type row of flag 1 and a table row that names
  // Tasks; id 78 gets no rows.
  MSysQueryRow type{.Attribute = 1, .Flag = 1, .ObjectId = 77};
  MSysQueryRow table{.Attribute = 5, .Name1 = u"Tasks", .ObjectId = 77};
  m_frame->m_mapQueryRows[77] = {type, table};

  Click(withRows);
  // A query click builds its text on the calling thread; no job is started.
  EXPECT_EQ(theApp.IsRunning(), 0);
  EXPECT_EQ(Caption(), u"Open tasks");
  // The type row and the table row alone give a SELECT * over Tasks.
  EXPECT_EQ(m_frame->m_pPreview->m_wndSqlView.GetWindowText(), u" SELECT *  FROM Tasks ;");
  EXPECT_TRUE(m_frame->m_pPreview->m_wndSqlView.IsWindowVisible());
  EXPECT_FALSE(m_frame->m_pPreview->m_wndRecordList.IsWindowVisible());
  // The frame keeps the clicked query's two rows.
  EXPECT_EQ(m_frame->m_vecQueryRows.size(), 2u);

  // A query with no filed rows shows an empty SQL view and switches back to an empty record list.
  Click(withoutRows);
  EXPECT_EQ(theApp.IsRunning(), 0);
  EXPECT_EQ(m_frame->m_pPreview->m_wndSqlView.GetWindowText(), u"");
  EXPECT_TRUE(m_frame->m_pPreview->m_wndRecordList.IsWindowVisible());
  EXPECT_TRUE(ListRows().empty());
}

// The tree moves its highlight to the item pressed before it reports the click; a
// refused click puts it back on the table the grid shows.
TEST_P(Preview, ClicksAreRefusedWhileAJobRunsAndChangeNothing) {
  AttachTasks(false);
  HTREEITEM other = AddTableItem(u"Blank", m_emptyPage);
  // ClickWithMouse goes through the tree's own change of highlight, unlike Click.
  ClickWithMouse(m_tasks);
  ASSERT_TRUE(WaitForJobs());
  const Rows shown = ListRows();
  ASSERT_FALSE(shown.empty());
  const std::u16string caption = Caption();

  // The running flag is set by hand, with no worker behind it, so the next click is refused.
  theApp.SetRunning(1);
  ClickWithMouse(other);
  CCheckTree& tree = *m_frame->m_pTree;
  // The frame still records the pressed item, while the selection and the drop highlight are back
  // on Tasks.
  EXPECT_EQ(m_frame->m_hClickedItem, other);
  EXPECT_EQ(tree.GetSelectedItem(), m_tasks);
  EXPECT_EQ(tree.GetDropHilightItem(), m_tasks);
  EXPECT_EQ(tree.GetItemState(m_tasks, TVIS_SELECTED), UINT{TVIS_SELECTED});
  EXPECT_EQ(tree.GetItemState(other, TVIS_SELECTED), 0u);
  // Exactly one information box appears, with the product title as its caption.
  ASSERT_EQ(m_boxes.Boxes().size(), 1u);
  EXPECT_EQ(m_boxes.Boxes()[0].text, u"Please stop the running process to continue the next process.");
  EXPECT_EQ(m_boxes.Boxes()[0].caption, kProductTitle);
  EXPECT_EQ(m_boxes.Boxes()[0].type, MB_OK | MB_ICONINFORMATION);
  // The grid, the caption and the selected name are still those of the Tasks preview.
  EXPECT_EQ(ListRows(), shown);
  EXPECT_EQ(Caption(), caption);
  EXPECT_EQ(m_frame->m_strSelName, u"Tasks");
  // No worker runs to clear the flag, so the test clears it.
  theApp.SetRunning(0);
}

TEST_P(Preview, APageOutsideTheFileShowsNothing) {
  AttachTasks(false);
  // The page is one past the engine's page count, so it lies beyond the file.
  Click(AddTableItem(u"Far", static_cast<int>(m_frame->m_pEngine->m_nPageCount) + 1));
  ASSERT_TRUE(WaitForJobs());
  // No headings are inserted and only the scanning line is logged; no count line follows.
  EXPECT_TRUE(ListColumnHeadings().empty());
  EXPECT_EQ(Caption(), u"Far");
  EXPECT_EQ(LogLines(), (Lines{u"Please wait while Far Table is scanning...."}));
  EXPECT_FALSE(ProgressShown());
}

TEST_P(Preview, ADefinitionThatCannotBeLoadedShowsNothingOfTheTableBefore) {
  AttachTasks(false);
  Click(m_tasks);
  ASSERT_TRUE(WaitForJobs());
  Click(AddTableItem(u"Broken", 0));  // the file's header page
  ASSERT_TRUE(WaitForJobs());
  // The failed load also clears the Tasks columns and rows shown before it.
  EXPECT_TRUE(ListColumnHeadings().empty());
  EXPECT_TRUE(ListRows().empty());
  const Lines log = LogLines();
  ASSERT_GE(log.size(), 2u);
  // The failure is logged first, then a count of zero.
  EXPECT_EQ(Lines(log.end() - 2, log.end()),
            (Lines{u"Table \" Broken \" cannot be shown: its definition at page 0 could not be read ",
                   u"Broken[0] records found."}));
  // The job is over after the failure, so the running flag is back to zero.
  EXPECT_EQ(theApp.IsRunning(), 0);
}

TEST_P(Preview, AfterStopNoJobStartsUntilTheWorkerHasEnded) {
  AttachTasks(false);
  Click(m_tasks);
  // The worker waits for this thread to insert its first column.
  m_boxes.Answer(IDYES);
  // IDYES answers the box that Stop raises, which becomes box 0 of the list checked below.
  m_frame->OnCommand(ID_STOP_PROCESS);
  // Stop clears the running flag at once, but the worker thread is still alive, blocked waiting
  // for its first column.
  EXPECT_EQ(theApp.IsRunning(), 0);
  EXPECT_EQ(m_frame->m_bStop.load(), 1);
  ASSERT_GT(WorkerThreads::Running(), 0);

  HTREEITEM other = AddTableItem(u"Blank", m_emptyPage);
  // The click and Save Log are both refused while the worker lives, even though the running flag
  // reads 0.
  Click(other);
  m_frame->OnCommand(ID_SAVE_LOG);
  const auto boxes = m_boxes.Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].text, u"Please stop the running process to continue the next process.");
  EXPECT_EQ(boxes[2].text, u"Please stop the running process to continue the next process.");

  // The stopped worker ends normally, its columns cut short and no row read.
  ASSERT_TRUE(WaitForJobs());
  // At most the first column was inserted before the worker saw Stop.
  EXPECT_LE(ListColumnHeadings().size(), 1u);
  EXPECT_TRUE(ListRows().empty());
  const Lines log = LogLines();
  ASSERT_GE(log.size(), 2u);
  // A stopped preview logs its zero count, then the stop line.
  EXPECT_EQ(Lines(log.end() - 2, log.end()),
            (Lines{u"Tasks[0] records found.", u"The preview of Table \" Tasks \" was stopped after 0 records "}));
  // Once the worker has ended, the same click starts a preview of Blank.
  Click(other);
  ASSERT_TRUE(WaitForJobs());
  EXPECT_EQ(LogLines().back(), u"Blank[2] records found.");
}

// Many pages of rows: Stop lands while the rows are being filled.
TEST_P(Preview, StopDuringTheRowsKeepsWholePagesAndCountsThem) {
  // 40 rows a page over 1500 pages gives 60000 rows, which leaves room for Stop to land before the
  // fill ends.
  constexpr size_t kRowsPerPage = 40, kPages = 1500;
  AccessFileBuilder file = AccessFileBuilder::ForFormat(GetParam());
  std::vector<Row> rows;
  for (size_t i = 0; i < kRowsPerPage * kPages; ++i)
    rows.push_back({{RowBuilder::U32(static_cast<uint32_t>(i + 1)), RowBuilder::Value(file.Text(u"row"))}});
  // The last argument sets the number of rows on each data page.
  const int page = file.AddTable({{u"Id", jet::kTypeLong, 4}, {u"Text", jet::kTypeText, 0}}, {}, rows, kRowsPerPage);
  file.Write(m_dir / "big.mdb");
  Attach(m_dir / "big.mdb", GetParam());
  Click(AddTableItem(u"Big", page));

  CListCtrl& list = m_frame->m_pPreview->m_wndRecordList;
  // Pumps until the first rows appear or the job ends; the later check against rows.size() reports
  // the second case.
  ASSERT_TRUE(PumpUntil([&] { return list.GetItemCount() > 0 || !theApp.IsRunning(); }));
  m_boxes.Answer(IDYES);
  m_frame->OnCommand(ID_STOP_PROCESS);
  ASSERT_TRUE(WaitForJobs());

  const int shown = list.GetItemCount();
  EXPECT_GT(shown, 0);
  EXPECT_LT(static_cast<size_t>(shown), rows.size()) << "the fill ended before Stop";
  // Rows are added a whole page at a time, so the count stops on a multiple of 40.
  EXPECT_EQ(shown % kRowsPerPage, 0u);
  // Ids run from 1 in file order, so the last row shown carries its own count; for example, 1200
  // rows end with id 1200.
  EXPECT_EQ(list.GetItemText(shown - 1, 0), text::Number(shown));
  // The count is the rows shown, and the log says it is not the table's.
  const Lines log = LogLines();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(Lines(log.end() - 2, log.end()),
            (Lines{text::Format(u"Big[%d] records found.", shown),
                   text::Format(u"The preview of Table \" Big \" was stopped after %d records ", shown)}));
  // The caption shows the same partial count.
  EXPECT_EQ(Caption(), text::Format(u"Big [%d]", shown));
  EXPECT_FALSE(ProgressShown());
}

}  // namespace

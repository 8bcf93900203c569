#include "JobFixture.h"

#include <algorithm>

#include "app/COmbrellListCtrl.h"
#include "app/COmbrellStatic.h"
#include "engine/MdbParent.h"
#include "engine/pages/SharedFile.h"
#include "platform/core/WindowHandles.h"
#include "platform/ui/CCaptionBar.h"
#include "platform/ui/WorkerThreads.h"
#include "tests/support/EngineFactory.h"
#include "treectrl/CCheckTree.h"

void JobTest::SetUp() {
  FrameTest::SetUp();
  if (!m_frame) return;
  FileChooserService::Install(&m_chooser);
  theApp.m_bShowDeletedRecords = 0;
}

void JobTest::TearDown() {
  if (m_frame) {
    EXPECT_TRUE(WaitForJobs()) << "a job did not end";
    if (m_frame->m_pTdefPages) FreeEngineBuffer(m_frame->m_pTdefPages);
    m_frame->m_pTdefPages = nullptr;
    // The records are the test's; the tree goes with the frame.
    if (m_frame->m_pTree) m_frame->m_pTree->DeleteAllItems();
  }
  FileChooserService::Install(nullptr);
  ResetAppSettings();
  FrameTest::TearDown();
}

void JobTest::Attach(const std::filesystem::path& file, int format, bool showDeleted) {
  std::unique_ptr<MdbParent> engine = MakeEngineFor(file);
  ASSERT_TRUE(engine);
  engine->m_pFrame = m_frame;
  ASSERT_TRUE(engine->OpenDatabaseFile(file.u16string()));
  m_frame->m_pTdefPages = engine->ScanAllPages();
  ASSERT_NE(m_frame->m_pTdefPages, nullptr);
  m_frame->m_pEngine = engine.release();
  m_frame->m_nSourceFormat = static_cast<uint8_t>(format);
  m_frame->m_bShowDeleted = showDeleted;
  theApp.m_nFileVersion = format;
  theApp.m_bShowDeletedRecords = showDeleted;
  theApp.m_strFilePath = file.u16string();
}

HTREEITEM JobTest::AddItem(HTREEITEM parent, const std::u16string& text, const MdbTreeItemData* record) {
  CCheckTree& tree = *m_frame->m_pTree;
  HTREEITEM item = tree.InsertItem(text, 0, 0, parent, TVI_LAST);
  if (record) {
    m_records.push_back(std::make_unique<MdbTreeItemData>(*record));
    tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(m_records.back().get()));
  }
  tree.SetCheck(item, TRUE);
  return item;
}

HTREEITEM JobTest::AddTableItem(const std::u16string& name, int tdefPage) {
  if (!m_frame->m_hTablesRoot) m_frame->m_hTablesRoot = AddItem(TVI_ROOT, u"Tables", nullptr);
  MdbTreeItemData record;
  record.kind = MdbTreeItemData::Table;
  record.id = tdefPage;
  m_frame->m_vecTables.push_back({tdefPage, name});
  return AddItem(m_frame->m_hTablesRoot, name, &record);
}

void JobTest::Click(HTREEITEM item) {
  SendMessageW(m_frame->m_hWnd, WM_TREEITEM_CLICKED, 4, reinterpret_cast<LPARAM>(item));
}

void JobTest::ClickWithMouse(HTREEITEM item) {
  CCheckTree& tree = *m_frame->m_pTree;
  tree.EnsureVisible(item);
  RECT row{};
  ASSERT_TRUE(tree.GetItemRect(item, &row, FALSE));
  const int y = (row.top + row.bottom) / 2;
  int x = row.left;
  UINT flags = 0;
  while (x < row.right && !(tree.HitTest(POINT{x, y}, &flags) == item && flags == TVHT_ONITEMLABEL)) ++x;
  ASSERT_LT(x, row.right) << "no label on the item's row";
  wxMouseEvent press(wxEVT_LEFT_DOWN);
  press.SetPosition(wxPoint(x + 1, y));
  press.SetLeftDown(true);
  press.SetEventObject(tree.GetWxWindow());
  tree.GetWxWindow()->GetEventHandler()->ProcessEvent(press);
}

std::vector<std::u16string> JobTest::LogLines() {
  std::vector<std::u16string> lines;
  for (int i = 0; i < m_frame->m_pLogList->GetItemCount(); ++i) lines.push_back(m_frame->m_pLogList->GetItemText(i, 0));
  return lines;
}

void ResetAppSettings() {
  theApp.m_nRecoveryMode = 0;
  theApp.m_nFileVersion = 0;
  theApp.m_bShowDeletedRecords = 0;
  theApp.m_bShowSystemTables = 0;
  theApp.m_strFilePath.clear();
}

bool WaitForJobsToEnd() {
  return PumpUntil([] { return !theApp.IsRunning() && WorkerThreads::Running() == 0; }, std::chrono::seconds(120));
}

std::vector<std::u16string> RecordListHeadings(CMainFrame& frame) {
  CListCtrl& list = frame.m_pPreview->m_wndRecordList;
  std::vector<std::u16string> headings;
  for (int c = 0; c < list.GetColumnCount(); ++c) headings.push_back(list.GetColumnHeading(c));
  return headings;
}

std::vector<std::vector<std::u16string>> RecordListRows(CMainFrame& frame) {
  CListCtrl& list = frame.m_pPreview->m_wndRecordList;
  std::vector<std::vector<std::u16string>> rows;
  for (int r = 0; r < list.GetItemCount(); ++r) {
    std::vector<std::u16string> row;
    for (int c = 0; c < list.GetColumnCount(); ++c) row.push_back(list.GetItemText(r, c));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::u16string CaptionText(CMainFrame& frame) {
  frame.m_wndCaption->FlushView();
  return frame.m_wndCaption->GetShownText();
}

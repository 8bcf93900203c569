// Stop and Close while the scan worker runs. The worker's first call into the tree
// waits for the user-interface thread, so a Stop given right after Open, before
// the test lets events run, reaches the scan before any of its loops.
#include <gtest/gtest.h>

#include "engine/MdbParent.h"
#include "platform/ui/CWinApp.h"
#include "support/OpenFixture.h"
#include "tests/support/AccessFileBuilder.h"

namespace {

using AFB = AccessFileBuilder;
using Lines = std::vector<std::u16string>;

class StopAndCloseDuringScan : public OpenTest {
 protected:
  void SetUp() override {
    OpenTest::SetUp();
    if (IsSkipped()) return;
    AFB file = AFB::Jet4();
    for (int i = 0; i < 20; ++i) file.AddListedTable(u"Table" + text::Number(i));
    m_path = m_dir / "file.mdb";
    file.Write(m_path);
  }

  // Open with OK clicked; returns while the scan worker runs.
  void StartOpen(int mode = 0) {
    m_dialogs.Then([this, mode](CDialog& dialog) {
      Fill(dialog, {.path = m_path, .mode = mode});
      user::Click(dialog, CDialog::kOkId);
    });
    m_frame->OnCommand(ID_OPEN_FILE);
    ASSERT_EQ(theApp.IsRunning(), 1);
  }

  std::filesystem::path m_path;
};

TEST_F(StopAndCloseDuringScan, StopEndsTheListingsButTheScanStillEndsByItsOwnSteps) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    m_boxes.Clear();
    StartOpen(mode);
    m_boxes.Answer(IDYES);
    m_frame->OnCommand(ID_STOP_PROCESS);
    EXPECT_EQ(theApp.IsRunning(), 0);
    EXPECT_EQ(m_frame->m_bStop.load(), 1);
    // The worker has not ended yet: no new job may start beside it.
    m_frame->OnCommand(ID_OPEN_FILE);
    WaitForWorkers();

    EXPECT_EQ(ChildrenOf(u"Tables"), Lines{});
    EXPECT_EQ(m_frame->m_pTree->GetCount(), 1u);  // the Tables root only
    const Lines log = LogLines();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(Utf8(Lines(log.end() - 3, log.end())),
              Utf8(Lines{u"Listing Queries...", u"Listing relationships...",
                         u"Scanning process completed for the selected file."}));
    EXPECT_EQ(Utf8(m_boxes.Texts()),
              Utf8(Lines{u"Are you sure to stop the running process?",
                         u"Please stop the running process to continue the next process.",
                         u"Scanning process completed for the selected file."}));
    EXPECT_EQ(theApp.IsRunning(), 0);

    // Once the worker has ended, Open lists the whole file again (Advanced mode
    // every definition page the scan kept).
    Open({.path = m_path, .mode = mode});
    const size_t all = mode == 0 ? 20u : static_cast<size_t>(m_frame->m_pEngine->m_nTdefCount);
    EXPECT_EQ(ChildrenOf(u"Tables").size(), all);
    EXPECT_GT(all, 10u);
  }
}

TEST_F(StopAndCloseDuringScan, StopAnsweredNoLetsTheScanListEverything) {
  StartOpen();
  m_boxes.Answer(IDNO);
  m_frame->OnCommand(ID_STOP_PROCESS);
  EXPECT_EQ(theApp.IsRunning(), 1);
  WaitForWorkers();
  EXPECT_EQ(ChildrenOf(u"Tables").size(), 20u);
}

// Close after Stop asks, and ends the program only once the worker has ended: the
// engine, the records and the page list stay for it until then.
TEST_F(StopAndCloseDuringScan, CloseAfterStopWaitsForTheWorkerThenFreesAndQuitsWith16) {
  const auto quitBefore = GetPostedQuitCode();
  StartOpen();
  m_boxes.Answer(IDYES);
  m_frame->OnCommand(ID_STOP_PROCESS);
  m_boxes.Answer(IDYES);
  EXPECT_TRUE(m_frame->OnClose());
  EXPECT_NE(m_frame->m_pEngine, nullptr);
  EXPECT_EQ(GetPostedQuitCode(), quitBefore);
  EXPECT_TRUE(m_shell.Opened().empty());

  ASSERT_TRUE(PumpUntil([this] { return m_frame->m_pEngine == nullptr; }, std::chrono::seconds(30)));
  EXPECT_EQ(WorkerThreads::Running(), 0);
  EXPECT_EQ(GetPostedQuitCode(), 16);
  EXPECT_EQ(m_frame->m_pTdefPages, nullptr);
  EXPECT_EQ(m_shell.Opened(), std::vector<std::u16string>{kProductPageUrl});
  EXPECT_EQ(LogLines().back(), u"Application has been closed.");
  EXPECT_EQ(Utf8(m_boxes.Texts()),
            Utf8(Lines{u"Are you sure to stop the running process?", u"Do you want to close the application?",
                       u"Scanning process completed for the selected file."}));
}

// After a whole listing Close frees every record the tree holds.
TEST_F(StopAndCloseDuringScan, CloseAfterAListingFreesTheTreeRecordsAndTheEngine) {
  Open({.path = m_path});
  ASSERT_EQ(ChildrenOf(u"Tables").size(), 20u);
  HTREEITEM table = m_frame->m_pTree->GetChildItem(m_frame->m_hTablesRoot);
  ASSERT_NE(m_frame->m_pTree->GetItemData(table), 0u);
  m_boxes.Answer(IDYES);
  EXPECT_TRUE(m_frame->OnClose());
  EXPECT_EQ(GetPostedQuitCode(), 16);
  EXPECT_EQ(m_frame->m_pTree->GetItemData(table), 0u);
  EXPECT_TRUE(m_frame->m_vecItemRecords.empty());
  EXPECT_EQ(m_frame->m_pEngine, nullptr);
  EXPECT_EQ(m_frame->m_pTdefPages, nullptr);
}

}  // namespace

// Once Close is answered Yes the program is on its way out: the engine, the tree's
// records and the event loop go (at once, or when the last worker has ended), so
// no command may run and no job may start any more, whatever reaches the window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/ui/CWinApp.h"
#include "support/OpenFixture.h"
#include "tests/support/AccessFileBuilder.h"

namespace {

using Lines = std::vector<std::u16string>;

constexpr char16_t kConfirmClose[] = u"Do you want to close the application?";

class CommandsAfterClose : public OpenTest {
 protected:
  void SetUp() override {
    OpenTest::SetUp();
    if (IsSkipped()) return;
    AccessFileBuilder file = AccessFileBuilder::Jet4();
    file.AddListedTable(u"Customers");
    file.Write(m_dir / "first.mdb");
    file.Write(m_dir / "second.mdb");
    Open({.path = m_dir / "first.mdb"});
    ASSERT_NE(m_frame->m_pEngine, nullptr);
    m_table = m_frame->m_pTree->GetChildItem(m_frame->m_hTablesRoot);
    ASSERT_NE(m_table, nullptr);
    m_boxes.Clear();
  }

  void Click(HTREEITEM item) { SendMessageW(m_frame->m_hWnd, WM_TREEITEM_CLICKED, 4, reinterpret_cast<LPARAM>(item)); }

  // Waits for the workers without letting the window's events run, so that the
  // close's wait for them has not yet seen them end.
  static bool WorkersEndedWithoutEvents() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (WorkerThreads::Running() > 0) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  HTREEITEM m_table = nullptr;
};

// A folder chooser that is still up when Close is answered Yes.
class ClosingFolderChooser : public ScriptedFileChooser {
 public:
  ClosingFolderChooser(CMainFrame& frame, ScriptedMessageBoxes& boxes) : m_frame(frame), m_boxes(boxes) {}

  bool ChooseFolder(HWND owner, const std::u16string& title, std::u16string& folder) override {
    m_boxes.Answer(IDYES);
    m_frame.OnClose();
    return ScriptedFileChooser::ChooseFolder(owner, title, folder);
  }

 private:
  CMainFrame& m_frame;
  ScriptedMessageBoxes& m_boxes;
};

TEST_F(CommandsAfterClose, EveryCommandAndClickIsRefusedWithoutAWord) {
  m_boxes.Answer(IDYES);
  ASSERT_TRUE(m_frame->OnClose());
  ASSERT_EQ(m_frame->m_pEngine, nullptr);
  ASSERT_EQ(GetPostedQuitCode(), 16);
  m_boxes.Clear();
  const int dialogs = m_dialogs.Shown();
  const auto opened = m_shell.Opened();
  const std::u16string caption = CaptionText(*m_frame);
  const Lines log = LogLines();

  for (UINT id : {ID_OPEN_FILE, ID_STOP_PROCESS, ID_SAVE_RECOVERED, ID_SAVE_LOG, ID_HELP_GUIDE, ID_ABOUT}) {
    SCOPED_TRACE(id);
    m_dialogs.Then([this](CDialog& dialog) {
      Fill(dialog, {.path = m_dir / "second.mdb"});
      user::Click(dialog, CDialog::kOkId);
    });
    m_chooser.AnswerFolder(m_dir.path().u16string());
    m_chooser.AnswerSaveFile((m_dir / "log.txt").u16string());
    m_frame->OnCommand(id);
  }
  // The handlers themselves, as a command that bypasses the ribbon reaches them.
  m_frame->OnOpenFile();
  m_frame->OnSaveRecovered();
  m_frame->OnSaveLog();
  Click(m_table);

  EXPECT_EQ(WorkerThreads::Running(), 0);
  EXPECT_EQ(theApp.IsRunning(), 0);
  EXPECT_EQ(m_frame->m_pEngine, nullptr);
  EXPECT_EQ(Utf8(m_boxes.Texts()), Utf8(Lines{}));
  EXPECT_EQ(m_dialogs.Shown(), dialogs);
  EXPECT_TRUE(m_chooser.AskedFolders().empty());
  EXPECT_TRUE(m_chooser.AskedSaveFiles().empty());
  EXPECT_EQ(m_shell.Opened(), opened);
  EXPECT_EQ(CaptionText(*m_frame), caption);
  EXPECT_EQ(Utf8(LogLines()), Utf8(log));
  EXPECT_FALSE(std::filesystem::exists(m_dir / "FIRST.MDB"));
  EXPECT_FALSE(std::filesystem::exists(m_dir / "log.txt"));
}

// Close waits for a worker that Stop left running; when it has ended, the close
// ends the program at its next look. A click in between starts no preview that
// the close would have to wait for, on an engine it is about to delete.
TEST_F(CommandsAfterClose, AClickWhileCloseWaitsForTheLastWorkerStartsNoPreview) {
  std::atomic<bool> release{false};
  ASSERT_TRUE(WorkerThreads::Begin([&] {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }));
  m_boxes.Answer(IDYES);
  ASSERT_TRUE(m_frame->OnClose());
  ASSERT_NE(m_frame->m_pEngine, nullptr);  // kept for the worker

  release = true;
  ASSERT_TRUE(WorkersEndedWithoutEvents());
  Click(m_table);
  EXPECT_EQ(WorkerThreads::Running(), 0);
  EXPECT_EQ(theApp.IsRunning(), 0);
  EXPECT_EQ(Utf8(m_boxes.Texts()), Utf8(Lines{kConfirmClose}));

  ASSERT_TRUE(PumpUntil([this] { return m_frame->m_pEngine == nullptr; }, std::chrono::seconds(10)));
  EXPECT_EQ(GetPostedQuitCode(), 16);
}

// The settings dialog is up when Close is answered Yes (the window manager can
// close a window that a modal dialog covers): its OK takes no file and starts no
// scan of it, and Open ends without a word.
TEST_F(CommandsAfterClose, OkInTheOpenDialogAfterCloseStartsNoScan) {
  m_dialogs.Then([this](CDialog& dialog) {
    m_boxes.Answer(IDYES);
    m_frame->OnClose();
    Fill(dialog, {.path = m_dir / "second.mdb"});
    user::Click(dialog, CDialog::kOkId);
  });
  m_frame->OnCommand(ID_OPEN_FILE);

  EXPECT_EQ(WorkerThreads::Running(), 0);
  EXPECT_EQ(theApp.IsRunning(), 0);
  EXPECT_EQ(m_frame->m_pEngine, nullptr);
  EXPECT_EQ(GetPostedQuitCode(), 16);
  EXPECT_EQ(Utf8(m_boxes.Texts()), Utf8(Lines{kConfirmClose}));
  EXPECT_EQ(theApp.m_strFilePath, (m_dir / "first.mdb").u16string());
}

// Likewise for the folder chooser of Save: no folder is made and no save starts.
TEST_F(CommandsAfterClose, AFolderChosenAfterCloseStartsNoSave) {
  ClosingFolderChooser chooser(*m_frame, m_boxes);
  chooser.AnswerFolder(m_dir.path().u16string());
  FileChooserService::Install(&chooser);
  m_frame->OnCommand(ID_SAVE_RECOVERED);
  FileChooserService::Install(&m_chooser);

  EXPECT_EQ(WorkerThreads::Running(), 0);
  EXPECT_EQ(theApp.IsRunning(), 0);
  EXPECT_EQ(m_frame->m_bSaving, 0);
  EXPECT_EQ(Utf8(m_boxes.Texts()), Utf8(Lines{kConfirmClose}));
  EXPECT_FALSE(std::filesystem::exists(m_dir / "FIRST.MDB"));
}

}  // namespace

#include <gtest/gtest.h>

#include "app/COmbrellListCtrl.h"
#include "app/Resource.h"
#include "platform/ui/CWinApp.h"
#include "support/FrameFixture.h"

namespace {

using RunningFlags = FrameTest;

TEST_F(RunningFlags, StopIsEnabledExactlyWhileAJobRuns) {
  theApp.SetRunning(1);
  m_frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(m_frame->IsCommandEnabled(ID_STOP_PROCESS));
  theApp.SetRunning(0);
  m_frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(m_frame->IsCommandEnabled(ID_STOP_PROCESS));
}

TEST_F(RunningFlags, StopWithoutAJobAsksNothing) {
  m_frame->OnCommand(ID_STOP_PROCESS);
  EXPECT_TRUE(m_boxes.Boxes().empty());
  EXPECT_EQ(m_frame->m_bStop.load(), 0);
}

TEST_F(RunningFlags, StopAnsweredNoChangesNothing) {
  theApp.SetRunning(1);
  m_boxes.Answer(IDNO);
  m_frame->OnCommand(ID_STOP_PROCESS);
  ASSERT_EQ(m_boxes.Boxes().size(), 1u);
  EXPECT_EQ(m_boxes.Boxes()[0].text, u"Are you sure to stop the running process?");
  EXPECT_EQ(m_boxes.Boxes()[0].type, MB_YESNO | MB_ICONINFORMATION);
  EXPECT_EQ(m_boxes.Boxes()[0].owner, m_frame->m_hWnd);
  EXPECT_EQ(theApp.IsRunning(), 1);
  EXPECT_EQ(m_frame->m_bStop.load(), 0);
}

TEST_F(RunningFlags, StopAnsweredYesEndsTheJobsRunAndAsksItToStop) {
  theApp.SetRunning(1);
  m_boxes.Answer(IDYES);
  m_frame->OnCommand(ID_STOP_PROCESS);
  EXPECT_EQ(theApp.IsRunning(), 0);
  EXPECT_EQ(m_frame->m_bStop.load(), 1);
}

TEST_F(RunningFlags, CommandsStartingAJobAreRefusedWhileOneRuns) {
  theApp.SetRunning(1);
  for (UINT id : {ID_OPEN_FILE, ID_SAVE_RECOVERED, ID_SAVE_LOG}) m_frame->OnCommand(id);
  ASSERT_EQ(m_boxes.Boxes().size(), 3u);
  for (const auto& box : m_boxes.Boxes()) {
    EXPECT_EQ(box.text, u"Please stop the running process to continue the next process.");
    EXPECT_EQ(box.caption, kProductTitle);
    EXPECT_EQ(box.type, MB_OK | MB_ICONINFORMATION);
  }
  EXPECT_EQ(theApp.IsRunning(), 1);
}

TEST_F(RunningFlags, CloseIsRefusedWhileAJobRuns) {
  auto quitBefore = GetPostedQuitCode();
  theApp.SetRunning(1);
  EXPECT_FALSE(m_frame->OnClose());
  ASSERT_EQ(m_boxes.Boxes().size(), 1u);
  EXPECT_EQ(m_boxes.Boxes()[0].text, u"Please stop the running process to close the application.");
  EXPECT_EQ(m_frame->m_bStop.load(), 0);
  EXPECT_EQ(GetPostedQuitCode(), quitBefore);
}

TEST_F(RunningFlags, CloseAnsweredNoLeavesEverything) {
  auto quitBefore = GetPostedQuitCode();
  m_boxes.Answer(IDNO);
  EXPECT_FALSE(m_frame->OnClose());
  ASSERT_EQ(m_boxes.Boxes().size(), 1u);
  EXPECT_EQ(m_boxes.Boxes()[0].text, u"Do you want to close the application?");
  EXPECT_EQ(m_boxes.Boxes()[0].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(m_frame->m_pLogList->GetItemCount(), 0);
  EXPECT_TRUE(m_shell.Opened().empty());
  EXPECT_EQ(GetPostedQuitCode(), quitBefore);
}

TEST_F(RunningFlags, CloseAnsweredYesStopsLogsOpensTheProductPageAndQuitsWith16) {
  m_boxes.Answer(IDYES);
  EXPECT_TRUE(m_frame->OnClose());
  EXPECT_EQ(m_frame->m_bStop.load(), 1);
  EXPECT_EQ(m_frame->m_pEngine, nullptr);
  ASSERT_EQ(m_frame->m_pLogList->GetItemCount(), 1);
  EXPECT_EQ(m_frame->m_pLogList->GetItemText(0, 0), u"Application has been closed.");
  ASSERT_EQ(m_shell.Opened().size(), 1u);
  EXPECT_EQ(m_shell.Opened()[0], kProductPageUrl);
  EXPECT_EQ(GetPostedQuitCode(), 16);
  // The window stays until the event loop has ended.
  EXPECT_TRUE(m_frame->IsShown());
}

TEST_F(RunningFlags, NewFrameClearsTheRunningFlag) {
  theApp.SetRunning(1);
  CMainFrame other;
  EXPECT_EQ(theApp.IsRunning(), 0);
  EXPECT_EQ(other.m_bStop.load(), 0);
}

}  // namespace

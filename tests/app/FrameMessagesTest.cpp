#include <gtest/gtest.h>

#include <thread>

#include "app/COmbrellListCtrl.h"
#include "app/CRibbonStatusBarCls.h"
#include "engine/MdbParent.h"
#include "platform/core/WideText.h"
#include "platform/core/WindowHandles.h"
#include "platform/ui/CCaptionBar.h"
#include "platform/ui/CProgressCtrl.h"
#include "support/FrameFixture.h"

namespace {

class FrameMessages : public FrameTest {
 protected:
  CProgressCtrl& Progress() { return *m_frame->m_wndStatus->m_wndProgress; }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(m_frame->m_hWnd, message, wParam, lParam);
  }
  // Runs fn on a worker while the user-interface thread keeps its loop going.
  void OnWorker(const std::function<void()>& fn) {
    bool done = false;
    std::thread worker([&] {
      fn();
      done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done; }));
    worker.join();
  }
  int Pos() { return Progress().GetPos(); }
};

TEST_F(FrameMessages, ProgressPositionIgnoresZeroAndNegativeValues) {
  Send(WM_PROGRESS_RANGE, 0, 100);
  struct Step {
    WPARAM pos;
    int expected;
  };
  for (Step step : {Step{40, 40}, Step{0, 40}, Step{static_cast<WPARAM>(-5), 40}, Step{75, 75}}) {
    EXPECT_EQ(Send(WM_PROGRESS_POS, step.pos), 1);
    EXPECT_EQ(Pos(), step.expected) << "after " << static_cast<int>(step.pos);
  }
}

TEST_F(FrameMessages, NewRangeStartsFromTheLeft) {
  Send(WM_PROGRESS_RANGE, 0, 100);
  Send(WM_PROGRESS_POS, 60);
  EXPECT_EQ(Send(WM_PROGRESS_RANGE, 0, 5000), 1);
  int lower = -1, upper = -1;
  Progress().GetRange(lower, upper);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 5000);
  EXPECT_EQ(Pos(), 0);
}

TEST_F(FrameMessages, WorkerProgressReachesTheBarWithItsLastValue) {
  OnWorker([&] {
    Send(WM_PROGRESS_RANGE, 0, 200001);
    for (WPARAM pos = 1; pos <= 200000; ++pos) Send(WM_PROGRESS_POS, pos);
  });
  EXPECT_EQ(Pos(), 200000);
}

TEST_F(FrameMessages, CaptionShowsTheLastTextSentFromAnyThread) {
  m_frame->m_strCaption = u"C:/data/orders.mdb";
  EXPECT_EQ(Send(WM_SET_CAPTION_TEXT), 1);
  Settle();
  EXPECT_EQ(m_frame->m_wndCaption->GetShownText(), u"C:/data/orders.mdb");

  OnWorker([&] {
    for (int rows = 1; rows <= 5000; ++rows) {
      m_frame->m_strCaption = u"Orders [" + text::Number(rows) + u"]";
      Send(WM_SET_CAPTION_TEXT);
    }
    // The bar took a copy: later changes of the member do not reach it.
    m_frame->m_strCaption = u"not sent";
  });
  EXPECT_TRUE(PumpUntil([&] { return m_frame->m_wndCaption->GetShownText() == u"Orders [5000]"; }));
  Settle();
  EXPECT_EQ(m_frame->m_wndCaption->GetShownText(), u"Orders [5000]");
  EXPECT_EQ(m_frame->m_wndCaption->GetAlignment(), CCaptionBar::AlignLeft);
}

TEST_F(FrameMessages, LogLinesArriveInOrderAndRepeatedLinesTwice) {
  m_frame->m_strLogLine = u"Opening file";
  EXPECT_EQ(Send(WM_APPEND_LOG_LINE), 1);
  OnWorker([&] {
    for (const char16_t* line : {u"Table found", u"Table found", u"Scan done"}) {
      m_frame->m_strLogLine = line;
      Send(WM_APPEND_LOG_LINE);
    }
  });
  COmbrellListCtrl& log = *m_frame->m_pLogList;
  ASSERT_EQ(log.GetItemCount(), 4);
  EXPECT_EQ(log.GetItemText(0, 0), u"Opening file");
  EXPECT_EQ(log.GetItemText(1, 0), u"Table found");
  EXPECT_EQ(log.GetItemText(2, 0), u"Table found");
  EXPECT_EQ(log.GetItemText(3, 0), u"Scan done");
  EXPECT_TRUE(PumpUntil([&] { return log.GetViewItemCount() == 4; }));
}

TEST_F(FrameMessages, MessagesWithoutHandlerHaveNoEffect) {
  for (UINT message : {WM_USER + 152, WM_SAVE_TABLE_POS, WM_SAVE_TABLE_RANGE}) EXPECT_EQ(Send(message, 1, 2), 0);
  EXPECT_EQ(m_frame->m_pLogList->GetItemCount(), 0);
}

TEST_F(FrameMessages, ClosedFrameReceivesNothing) {
  HWND gone = m_frame->m_hWnd;
  m_frame->Destroy();
  m_frame = nullptr;
  theApp.m_pMainWnd = nullptr;
  PumpFor(std::chrono::milliseconds(50));
  EXPECT_FALSE(IsWindow(gone));
  EXPECT_EQ(SendMessageW(gone, WM_APPEND_LOG_LINE, 0, 0), 0);
}

}  // namespace

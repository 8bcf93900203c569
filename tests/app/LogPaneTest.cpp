// The log pane as the user reads it: the newest line comes into sight as it is
// added, from any thread, unless the user has scrolled up to read an earlier one.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <wx/listctrl.h>

#include "app/COmbrellListCtrl.h"
#include "platform/core/WideText.h"
#include "platform/core/WindowHandles.h"
#include "support/FrameFixture.h"

namespace {

class LogPane : public FrameTest {
 protected:
  LogPane() { m_settleTime = std::chrono::milliseconds(20); }

  COmbrellListCtrl& Log() { return *m_frame->m_pLogList; }
  wxListCtrl& View() { return *static_cast<wxListCtrl*>(Log().GetWindow()); }

  // Lines as the workers add them: through the frame, from a thread of their own.
  void AddLines(int count) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
      for (int i = 0; i < count; ++i) {
        m_frame->m_strLogLine = text::Format(u"line %d", m_nLines++);
        SendMessageW(m_frame->m_hWnd, WM_APPEND_LOG_LINE, 0, 0);
      }
      done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    worker.join();
  }

  // Whether the whole row lies inside the area the rows are drawn in.
  bool InSight(int row) {
    wxRect rect;
    if (row < 0 || row >= View().GetItemCount() || !View().GetItemRect(row, rect)) return false;
    const wxSize area = View().GetTargetWindow()->GetClientSize();
    return rect.GetTop() >= 0 && rect.GetBottom() < area.y;
  }
  bool LastInSight() { return InSight(Log().GetItemCount() - 1); }
  // Lets the list show every line added, and the pane follow them if it does.
  void ShowAll() {
    ASSERT_TRUE(PumpUntil([&] { return View().GetItemCount() == Log().GetItemCount(); }));
    PumpFor(std::chrono::milliseconds(200));
  }
  // The user turns the mouse wheel: the rows move, the pane does not know why.
  void UserScrolls(int pixels) { View().ScrollList(0, pixels); }

  int m_nLines = 0;
};

TEST_F(LogPane, TheNewestLineComesIntoSightUnlessTheUserScrolledUp) {
  ASSERT_GT(View().GetCountPerPage(), 0);
  AddLines(30);
  EXPECT_TRUE(PumpUntil([&] { return LastInSight(); })) << "top row " << View().GetTopItem();

  // Scrolled up to read: new lines leave the view where the user put it.
  UserScrolls(-100000);
  ShowAll();
  ASSERT_TRUE(InSight(0));
  AddLines(10);
  ShowAll();
  EXPECT_TRUE(InSight(0));
  EXPECT_FALSE(LastInSight());

  // Back at the end: followed again.
  UserScrolls(100000);
  ShowAll();
  ASSERT_TRUE(LastInSight());
  AddLines(10);
  EXPECT_TRUE(PumpUntil([&] { return LastInSight(); })) << "top row " << View().GetTopItem();
}

TEST_F(LogPane, AnEmptiedLogIsFollowedFromItsFirstLine) {
  AddLines(30);
  ASSERT_TRUE(PumpUntil([&] { return LastInSight(); }));
  UserScrolls(-100000);
  ShowAll();
  // Open empties the log; its lines are followed whatever the view showed before.
  Log().DeleteAllItems();
  AddLines(30);
  EXPECT_TRUE(PumpUntil([&] { return LastInSight(); })) << "top row " << View().GetTopItem();
}

}  // namespace

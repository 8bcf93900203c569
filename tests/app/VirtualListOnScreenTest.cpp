// What the record list shows on the display while a worker fills it, read back
// from the screen. These tests run alone (their suite names end in OnScreen):
// another test's window could lie over theirs.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <wx/frame.h>
#include <wx/listctrl.h>

#include "platform/core/WideText.h"
#include "platform/ui/CListCtrl.h"
#include "support/ScreenReadback.h"
#include "support/WxTestEnvironment.h"

namespace {

class VirtualListOnScreen : public testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    m_window = new wxFrame(nullptr, wxID_ANY, "list", wxPoint(0, 0), wxDefaultSize);
    ASSERT_TRUE(m_list.Create(m_window, 100, CListCtrl::GridLines));
    for (int c = 0; c < 3; ++c) m_list.InsertColumn(c, u"C" + std::u16string(1, u'0' + c), LVCFMT_LEFT, 150);
    m_window->SetClientSize(500, 300);
    m_list.MoveWindow(wxRect(0, 0, 500, 300));
    m_window->Show();
    m_rows = static_cast<wxListCtrl*>(m_list.GetWindow())->GetTargetWindow();
    ASSERT_TRUE(PumpUntil([&] { return DarkPixelsOnScreen(*m_rows) >= 0; }));
    PumpFor(std::chrono::milliseconds(100));
    if (DarkPixelsOnScreen(*m_rows) < 0) GTEST_SKIP() << "the screen cannot be read back (no X11 display)";
  }
  void TearDown() override {
    if (m_window) m_window->Destroy();
    PumpFor(std::chrono::milliseconds(20));
  }

  wxFrame* m_window = nullptr;
  CListCtrl m_list;
  wxWindow* m_rows = nullptr;
};

// A long load: the worker goes on adding rows while the event loop runs as the
// program runs it, and the screen is looked at again and again meanwhile. Once
// the list holds rows, every look finds rows drawn: the body never goes blank,
// and after a scroll to the last row read so far it shows the rows there.
TEST_F(VirtualListOnScreen, RowsStayDrawnWhileAWorkerGoesOnAddingRows) {
  ASSERT_EQ(DarkPixelsOnScreen(*m_rows), 0) << "an empty list draws no text";

  constexpr int kRowsPerLook = 100, kLooks = 120, kScrollAtLook = 60;
  std::atomic<int> allowedUpTo{kRowsPerLook}, added{0};
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    for (int r = 0; !stop; ++r) {
      while (r >= allowedUpTo && !stop) std::this_thread::yield();  // the rest is still being read
      if (stop) break;
      const int item = m_list.InsertItem(r, u"row " + std::u16string(text::Number(r)));
      m_list.SetItemText(item, 1, u"x");
      m_list.SetItemText(item, 2, u"y");
      added = r + 1;
    }
  });

  int looks = 0, blankLooks = 0, scrolledTo = -1;
  const bool done = RunLoopUntil([&] {
    if (m_list.GetViewItemCount() == 0) return false;  // nothing to draw yet
    if (DarkPixelsOnScreen(*m_rows) <= 0) ++blankLooks;
    if (++looks == kScrollAtLook) {
      scrolledTo = m_list.GetViewItemCount() - 1;
      m_list.EnsureVisible(scrolledTo);
    }
    allowedUpTo += kRowsPerLook;
    return looks == kLooks;
  });
  const int addedDuringTheLooks = added;
  stop = true;
  worker.join();

  ASSERT_TRUE(done);
  EXPECT_GT(addedDuringTheLooks, kRowsPerLook * kScrollAtLook) << "the rows kept coming while the screen was looked at";
  EXPECT_EQ(blankLooks, 0) << "looks at the screen that found no row drawn, of " << looks;
  EXPECT_GE(m_list.GetLastDrawnRow(), scrolledTo) << "the scroll showed the last row read so far";
}

}  // namespace

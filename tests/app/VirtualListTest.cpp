#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include <wx/frame.h>
#include <wx/listctrl.h>

#include "platform/core/WideText.h"
#include "platform/ui/CListCtrl.h"
#include "support/WxTestEnvironment.h"

namespace {

class VirtualList : public testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    m_window = new wxFrame(nullptr, wxID_ANY, "list");
    ASSERT_TRUE(m_list.Create(m_window, 100, CListCtrl::GridLines));
    m_window->Show();
    for (int c = 0; c < 3; ++c) m_list.InsertColumn(c, u"C" + std::u16string(1, u'0' + c), LVCFMT_LEFT, 200);
  }
  void TearDown() override {
    if (m_window) m_window->Destroy();
    PumpFor(std::chrono::milliseconds(20));
  }

  std::vector<std::u16string> Row(int item) {
    std::vector<std::u16string> cells;
    for (int c = 0; c < m_list.GetColumnCount(); ++c) cells.push_back(m_list.GetItemText(item, c));
    return cells;
  }

  wxFrame* m_window = nullptr;
  CListCtrl m_list;
};

TEST_F(VirtualList, InsertPlacesRowsAndPastTheEndAppends) {
  EXPECT_EQ(m_list.InsertItem(0, u"b"), 0);
  EXPECT_EQ(m_list.InsertItem(0, u"a"), 0);
  EXPECT_EQ(m_list.InsertItem(99, u"c"), 2);
  EXPECT_EQ(m_list.InsertItem(-1, u"x"), -1);
  ASSERT_EQ(m_list.GetItemCount(), 3);
  EXPECT_EQ(m_list.GetItemText(0, 0), u"a");
  EXPECT_EQ(m_list.GetItemText(1, 0), u"b");
  EXPECT_EQ(m_list.GetItemText(2, 0), u"c");
}

TEST_F(VirtualList, CellsOutsideTheRowsOrColumnsAreNotSet) {
  m_list.InsertItem(0, u"first");
  struct Case {
    int item, sub;
    BOOL result;
  };
  for (Case c : {Case{0, 2, TRUE}, Case{0, 3, FALSE}, Case{0, 256, FALSE}, Case{1, 1, FALSE}, Case{-1, 0, FALSE},
                 Case{0, -1, FALSE}}) {
    EXPECT_EQ(m_list.SetItemText(c.item, c.sub, u"v"), c.result) << c.item << "," << c.sub;
  }
  EXPECT_EQ(Row(0), (std::vector<std::u16string>{u"first", u"", u"v"}));
  EXPECT_EQ(m_list.GetItemText(0, 7), u"");
  EXPECT_EQ(m_list.GetItemText(5, 0), u"");
}

TEST_F(VirtualList, DeletingAColumnMovesTheLaterCellsLeft) {
  m_list.InsertItem(0, u"a");
  m_list.SetItemText(0, 1, u"b");
  m_list.SetItemText(0, 2, u"c");
  EXPECT_TRUE(m_list.DeleteColumn(0));
  EXPECT_EQ(m_list.GetColumnCount(), 2);
  EXPECT_EQ(Row(0), (std::vector<std::u16string>{u"b", u"c"}));
  EXPECT_EQ(m_list.GetColumnHeading(0), u"C1");
  EXPECT_FALSE(m_list.DeleteColumn(5));
  EXPECT_TRUE(m_list.DeleteColumn(0));
  EXPECT_TRUE(m_list.DeleteColumn(0));
  EXPECT_FALSE(m_list.DeleteColumn(0));  // none left
  EXPECT_EQ(m_list.GetColumnCount(), 0);
}

TEST_F(VirtualList, DeleteItemAndDeleteAll) {
  for (const char16_t* t : {u"a", u"b", u"c"}) m_list.InsertItem(m_list.GetItemCount(), t);
  EXPECT_TRUE(m_list.DeleteItem(1));
  EXPECT_FALSE(m_list.DeleteItem(2));
  EXPECT_EQ(m_list.GetItemText(1, 0), u"c");
  EXPECT_TRUE(m_list.DeleteAllItems());
  EXPECT_EQ(m_list.GetItemCount(), 0);
}

TEST_F(VirtualList, WorkerFillsRowsWithoutWaitingForTheUserInterfaceThread) {
  constexpr int kRows = 100000;
  // The user-interface thread does not run its loop while the worker fills: a
  // call that needed it would never return.
  std::thread worker([&] {
    for (int r = 0; r < kRows; ++r) {
      int item = m_list.InsertItem(r, u"row");
      m_list.SetItemText(item, 1, u"x");
      m_list.SetItemText(item, 2, u"y");
    }
    m_list.DeleteItem(kRows - 1);
  });
  worker.join();
  EXPECT_EQ(m_list.GetItemCount(), kRows - 1);
  EXPECT_TRUE(PumpUntil([&] { return m_list.GetViewItemCount() == kRows - 1; }));
}

// A sideways scroll moves the rows; the column headings must move with them. The
// header draws its columns shifted by the scroll position at the moment it is
// painted, so its last painting must come after the position's last change.
TEST_F(VirtualList, TheHeaderScrollsSidewaysWithTheRows) {
  for (int c = 3; c < 10; ++c) m_list.InsertColumn(c, u"C" + std::u16string(1, u'0' + c), LVCFMT_LEFT, 200);
  for (int r = 0; r < 5; ++r) m_list.InsertItem(r, u"row");
  m_window->SetClientSize(500, 300);
  m_list.MoveWindow(wxRect(0, 0, 500, 300));
  m_list.FlushView();
  PumpFor(std::chrono::milliseconds(200));

  auto* view = static_cast<wxListCtrl*>(m_list.GetWindow());
  wxWindow* header = nullptr;
  for (wxWindow* child : view->GetChildren()) {
    if (child != view->GetTargetWindow()) header = child;
  }
  ASSERT_NE(header, nullptr);
  // The handler outlives the test (paints can come while the window is taken down),
  // so it holds nothing of the test's own.
  auto paintedAt = std::make_shared<std::vector<int>>();
  header->Bind(wxEVT_PAINT, [view, paintedAt](wxPaintEvent& event) {
    int column = 0;
    view->GetViewStart(&column, nullptr);
    paintedAt->push_back(column);
    event.Skip();
  });

  // Turns of the wheel: the desktop moves the scroll bar a few lines to the right
  // and the list follows it; the screen is brought up to date in between.
  for (int turn = 1; turn <= 3; ++turn) {
    wxScrollWinEvent scroll(wxEVT_SCROLLWIN_THUMBTRACK, 3 * turn, wxHORIZONTAL);
    scroll.SetEventObject(view);
    view->ProcessWindowEvent(scroll);
    PumpFor(std::chrono::milliseconds(100));
  }
  PumpFor(std::chrono::milliseconds(200));
  ASSERT_EQ(view->GetScrollPos(wxHORIZONTAL), 9);
  ASSERT_FALSE(paintedAt->empty());
  EXPECT_EQ(paintedAt->back(), 9);
}

TEST_F(VirtualList, ShowAndHideFromAWorker) {
  bool done = false;
  std::thread worker([&] {
    m_list.ShowWindow(0);
    done = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return done; }));
  worker.join();
  EXPECT_FALSE(m_list.IsWindowVisible());
}

// A worker that has read part of a long table and is busy with the rest: the rows
// read so far are painted meanwhile, and a scroll to the end shows the last of them.
TEST_F(VirtualList, RowsReadSoFarArePaintedWhileTheWorkerGoesOn) {
  m_window->SetClientSize(600, 300);
  m_list.MoveWindow(wxRect(0, 0, 600, 300));
  PumpFor(std::chrono::milliseconds(50));
  std::atomic<int> readUpTo{0}, allowedUpTo{300};
  std::thread worker([&] {
    for (int r = 0; r < 3000; ++r) {
      while (r >= allowedUpTo) std::this_thread::yield();  // the rest of the table is still being read
      const int item = m_list.InsertItem(r, u"row " + std::u16string(text::Number(r)));
      m_list.SetItemText(item, 1, u"x");
      readUpTo = r + 1;
    }
  });
  ASSERT_TRUE(PumpUntil([&] { return readUpTo == 300 && m_list.GetRowPaintCount() > 0; }));
  EXPECT_EQ(readUpTo, 300) << "rows are drawn before the load has ended";

  allowedUpTo = 2000;
  ASSERT_TRUE(PumpUntil([&] { return readUpTo == 2000 && m_list.GetViewItemCount() == 2000; }));
  static_cast<wxListCtrl*>(m_list.GetWindow())->EnsureVisible(1999);
  EXPECT_TRUE(PumpUntil([&] { return m_list.GetLastDrawnRow() == 1999; }));
  EXPECT_EQ(readUpTo, 2000);

  allowedUpTo = 3000;
  worker.join();
}

// A list that only shows its cells keeps the start of a long text, cut between
// whole characters; by default it keeps texts whole.
TEST_F(VirtualList, ALimitKeepsTheStartOfEachTextInWholeCharacters) {
  const std::u16string pair = u"\U0001F600";
  const std::u16string text = u"abc" + pair + u"def";
  m_list.InsertItem(0, text);
  m_list.SetCellTextLimit(4);
  m_list.InsertItem(1, text);
  m_list.SetItemText(1, 1, u"ab" + pair);
  m_list.SetItemText(1, 2, u"abcd");
  m_list.SetCellTextLimit(0);
  m_list.InsertItem(2, text);
  EXPECT_EQ(Row(0)[0], text);
  EXPECT_EQ(Row(1), (std::vector<std::u16string>{u"abc", u"ab" + pair, u"abcd"}));
  EXPECT_EQ(Row(2)[0], text);
}

}  // namespace

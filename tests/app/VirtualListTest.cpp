#include <gtest/gtest.h>

#include <thread>

#include <wx/frame.h>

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

}  // namespace

// Clicks: what the tree does with them and what it tells the main frame.
#include "tests/treectrl/TreeHarness.h"

using wxtest::TreeHarness;

namespace {

class Mouse : public WxTest {
 protected:
  void SetUp() override {
    tables = h.Add(u"Tables");
    orders = h.Add(u"Orders", tables);
    h.Add(u"Id", orders);
    h.Add(u"Date", orders);
    customers = h.Add(u"Customers", tables);
    h.tree.Expand(tables, TVE_EXPAND);
    h.notifyWindow.messages.clear();
  }
  size_t Clicks() { return h.notifyWindow.Of(WM_TREEITEM_CLICKED).size(); }

  TreeHarness h;
  HTREEITEM tables = nullptr;
  HTREEITEM orders = nullptr;
  HTREEITEM customers = nullptr;
};

TEST_F(Mouse, ALabelClickSelectsTheItemAndTellsTheFrameOnce) {
  h.Click(h.PointOn(customers, TVHT_ONITEMLABEL));
  const auto clicks = h.notifyWindow.Of(WM_TREEITEM_CLICKED);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].wParam, 4u);
  EXPECT_EQ(clicks[0].item, customers);
  EXPECT_EQ(h.tree.GetSelectedItem(), customers);
  EXPECT_EQ(h.tree.GetDropHilightItem(), customers);
  EXPECT_TRUE(h.tree.GetItemState(customers, TVIS_SELECTED));
}

TEST_F(Mouse, ClicksBesideTheLabelTellTheFrameNothing) {
  for (UINT part : {TVHT_ONITEMSTATEICON, TVHT_ONITEMICON, TVHT_ONITEMBUTTON, TVHT_ONITEMINDENT, TVHT_ONITEMRIGHT}) {
    HTREEITEM item = part == TVHT_ONITEMBUTTON ? orders : customers;
    POINT at = h.PointOn(item, part);
    ASSERT_GE(at.x, 0) << part;
    h.Click(at);
    EXPECT_EQ(Clicks(), 0u) << part;
  }
}

TEST_F(Mouse, TheFrameHearsOfTheClickWhileThePressIsHandled) {
  HTREEITEM seenSelection = nullptr;
  h.notifyWindow.reply = [&](UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message == WM_TREEITEM_CLICKED) seenSelection = h.tree.GetSelectedItem();
    return 0;
  };
  h.Click(h.PointOn(orders, TVHT_ONITEMLABEL));
  EXPECT_EQ(seenSelection, orders);
}

TEST_F(Mouse, ABoxClickTogglesTheWholeBranchAndShowsTheHotLook) {
  h.Click(h.PointOn(orders, TVHT_ONITEMSTATEICON));
  EXPECT_TRUE(h.tree.GetCheck(orders));
  for (HTREEITEM c = h.tree.GetChildItem(orders); c; c = h.tree.GetNextSiblingItem(c)) {
    EXPECT_TRUE(h.tree.GetCheck(c));
    EXPECT_EQ(h.StateImage(c), 2u);
  }
  EXPECT_EQ(h.StateImage(orders), 10u);  // checked, hot
  EXPECT_EQ(h.StateImage(tables), 3u);   // partly checked
  EXPECT_EQ(h.tree.m_hHotItem, orders);
  EXPECT_EQ(h.tree.GetSelectedItem(), orders);  // the selection follows the check

  h.Click(h.PointOn(orders, TVHT_ONITEMSTATEICON));
  EXPECT_FALSE(h.tree.GetCheck(orders));
  EXPECT_EQ(h.StateImage(orders), 9u);
  EXPECT_EQ(h.tree.LookupItemData(orders)->nCheckedDescendants, 0);
  EXPECT_EQ(h.StateImage(tables), 1u);
}

TEST_F(Mouse, ABoxClickOnAPartlyCheckedParentChecksEverything) {
  h.tree.SetCheck(customers, TRUE);
  ASSERT_EQ(h.StateImage(tables), 3u);
  h.Click(h.PointOn(tables, TVHT_ONITEMSTATEICON));
  EXPECT_TRUE(h.tree.GetCheck(tables));
  EXPECT_EQ(h.StateImage(tables), 10u);
  EXPECT_TRUE(h.tree.GetCheck(orders));
  // The hot look goes when the item's state is next worked out.
  h.tree.SetCheck(customers, FALSE);
  EXPECT_EQ(h.StateImage(tables), 3u);
}

TEST_F(Mouse, ReadOnlyBoxesIgnoreClicks) {
  h.tree.SetReadOnly(TRUE);
  h.Click(h.PointOn(orders, TVHT_ONITEMSTATEICON));
  EXPECT_FALSE(h.tree.GetCheck(orders));
  EXPECT_EQ(h.StateImage(orders), 1u);
}

TEST_F(Mouse, ARightClickOnAnEmptyTreeDoesNothing) {
  h.tree.DeleteAllItems();
  h.frameWindow.messages.clear();
  h.RightClick(POINT{20, 20});
  EXPECT_TRUE(h.frameWindow.Of(WM_TREEITEM_RCLICKED).empty());
}

TEST_F(Mouse, ARightClickTellsTheMainWindowAlsoBelowTheLastItem) {
  h.frameWindow.messages.clear();
  h.RightClick(h.PointOn(customers, TVHT_ONITEMLABEL));
  RECT client;
  h.tree.GetClientRect(&client);
  h.RightClick(POINT{20, client.bottom - 2});
  const auto rclicks = h.frameWindow.Of(WM_TREEITEM_RCLICKED);
  ASSERT_EQ(rclicks.size(), 2u);
  EXPECT_EQ(rclicks[0].item, customers);
  EXPECT_EQ(rclicks[0].wParam, static_cast<WPARAM>(TVHT_ONITEMLABEL));
  EXPECT_EQ(rclicks[1].item, nullptr);
  EXPECT_EQ(rclicks[1].wParam, static_cast<WPARAM>(TVHT_NOWHERE));
  EXPECT_EQ(h.tree.GetSelectedItem(), customers);
  EXPECT_EQ(Clicks(), 0u);
}

TEST_F(Mouse, ADoubleClickFlipsTheExpandedFlagAndTheBranch) {
  POINT label = h.PointOn(orders, TVHT_ONITEMLABEL);
  h.paneWindow.messages.clear();
  h.Click(label);
  h.DoubleClick(label);
  EXPECT_TRUE(h.tree.LookupItemData(orders)->bExpanded);
  EXPECT_TRUE(h.tree.GetItemState(orders, TVIS_EXPANDED));
  const auto expanded = h.paneWindow.Of(WM_CHECKTREE_ITEM_EXPANDED);
  ASSERT_EQ(expanded.size(), 1u);
  EXPECT_EQ(expanded[0].lParam, TRUE);
  EXPECT_EQ(h.paneWindow.Notifications(NM_DBLCLK).size(), 1u);  // passed on
  EXPECT_TRUE(h.paneWindow.Notifications(NM_CLICK).empty());    // kept by the tree
}

TEST_F(Mouse, TheButtonExpandsWithoutTouchingTheRecord) {
  h.Click(h.PointOn(orders, TVHT_ONITEMBUTTON));
  EXPECT_TRUE(h.tree.GetItemState(orders, TVIS_EXPANDED));
  EXPECT_FALSE(h.tree.LookupItemData(orders)->bExpanded);
}

}  // namespace

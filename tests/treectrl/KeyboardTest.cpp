// Keys: Space toggles the selected box; arrows and the keypad move and open
// branches, first by the tree's own rules, then by the control's.
#include "tests/treectrl/TreeHarness.h"

using wxtest::TreeHarness;

namespace {

class Keyboard : public WxTest {
 protected:
  void SetUp() override {
    tables = h.Add(u"Tables");
    orders = h.Add(u"Orders", tables);
    indexes = h.Add(u"INDEXES", orders);
    h.Add(u"PrimaryKey", indexes);
    customers = h.Add(u"Customers", tables);
  }

  TreeHarness h;
  HTREEITEM tables = nullptr;
  HTREEITEM orders = nullptr;
  HTREEITEM indexes = nullptr;
  HTREEITEM customers = nullptr;
};

TEST_F(Keyboard, SpaceTogglesTheSelectedItemWithoutTheHotLook) {
  h.tree.SelectItem(orders);
  h.Key(WXK_SPACE, ' ');
  EXPECT_TRUE(h.tree.GetCheck(orders));
  EXPECT_TRUE(h.tree.GetCheck(indexes));
  EXPECT_EQ(h.StateImage(orders), 2u);
  EXPECT_EQ(h.tree.m_hHotItem, nullptr);
  h.Key(WXK_SPACE, ' ');
  EXPECT_FALSE(h.tree.GetCheck(orders));
}

TEST_F(Keyboard, SpaceWithoutASelectionChangesNothing) {
  h.Key(WXK_SPACE, ' ');
  EXPECT_FALSE(h.tree.GetCheck(tables));
  EXPECT_EQ(h.tree.GetSelectedItem(), nullptr);
}

TEST_F(Keyboard, SpaceOnAReadOnlyTreeChangesNothing) {
  h.tree.SetReadOnly(TRUE);
  h.tree.SelectItem(orders);
  h.Key(WXK_SPACE, ' ');
  EXPECT_FALSE(h.tree.GetCheck(orders));
}

TEST_F(Keyboard, RightAndLeftOpenAndCloseABranchThroughTheRecord) {
  h.tree.SelectItem(tables);
  h.Key(WXK_RIGHT);
  EXPECT_TRUE(h.tree.LookupItemData(tables)->bExpanded);
  EXPECT_TRUE(h.tree.GetItemState(tables, TVIS_EXPANDED));
  h.Key(WXK_LEFT);
  EXPECT_FALSE(h.tree.LookupItemData(tables)->bExpanded);
  EXPECT_FALSE(h.tree.GetItemState(tables, TVIS_EXPANDED));
  EXPECT_EQ(h.paneWindow.Of(WM_CHECKTREE_ITEM_EXPANDED).size(), 2u);
}

TEST_F(Keyboard, DownAndUpMoveOverTheVisibleItems) {
  h.tree.Expand(tables, TVE_EXPAND);
  h.tree.SelectItem(tables);
  h.Key(WXK_DOWN);
  EXPECT_EQ(h.tree.GetSelectedItem(), customers);
  h.Key(WXK_DOWN);
  EXPECT_EQ(h.tree.GetSelectedItem(), orders);
  h.Key(WXK_DOWN);  // the last visible item: the control keeps it
  EXPECT_EQ(h.tree.GetSelectedItem(), orders);
  h.Key(WXK_UP);
  EXPECT_EQ(h.tree.GetSelectedItem(), customers);
}

TEST_F(Keyboard, TheKeypadOpensClosesAndOpensWholeBranches) {
  h.tree.SelectItem(tables);
  h.Key(WXK_NUMPAD_ADD);
  EXPECT_TRUE(h.tree.GetItemState(tables, TVIS_EXPANDED));
  h.Key(WXK_NUMPAD_SUBTRACT);
  EXPECT_FALSE(h.tree.GetItemState(tables, TVIS_EXPANDED));
  h.Key(WXK_NUMPAD_MULTIPLY);
  for (HTREEITEM item : {tables, orders, indexes}) {
    EXPECT_TRUE(h.tree.GetItemState(item, TVIS_EXPANDED));
    EXPECT_TRUE(h.tree.LookupItemData(item)->bExpanded);
  }
}

}  // namespace

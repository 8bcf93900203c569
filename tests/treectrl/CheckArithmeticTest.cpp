// The smart check boxes: a parent's state follows two counters of its record.
#include "tests/treectrl/TreeHarness.h"

using wxtest::TreeHarness;

namespace {

struct Counts {
  int32_t descendants;
  int32_t checked;
  BOOL own;
  UINT image;
  BOOL check;
};

class CheckArithmetic : public WxTest {
 protected:
  Counts Of(HTREEITEM item) {
    const CHECKTREEDATA* d = h.tree.LookupItemData(item);
    EXPECT_NE(d, nullptr);
    if (!d) return {};
    return Counts{d->nDescendants, d->nCheckedDescendants, d->bChecked, h.StateImage(item), h.tree.GetCheck(item)};
  }
  void Expect(HTREEITEM item, Counts want) {
    Counts got = Of(item);
    EXPECT_EQ(got.descendants, want.descendants);
    EXPECT_EQ(got.checked, want.checked);
    EXPECT_EQ(got.own, want.own);
    EXPECT_EQ(got.image, want.image);
    EXPECT_EQ(got.check, want.check);
  }
  size_t CheckboxMessages() { return h.paneWindow.Of(WM_CHECKTREE_CHECKBOX_CLICKED).size(); }

  TreeHarness h;
};

TEST_F(CheckArithmetic, CheckingAnItemChecksItsBranchAndTurnsTheRootOn) {
  HTREEITEM r = h.Add(u"R");
  HTREEITEM t = h.Add(u"T", r);
  HTREEITEM c = h.Add(u"C", t);
  Expect(r, {2, 0, FALSE, 1, FALSE});
  Expect(t, {1, 0, FALSE, 1, FALSE});
  Expect(c, {0, 0, FALSE, 1, FALSE});

  h.tree.SetCheck(t, TRUE);
  Expect(r, {2, 2, TRUE, 2, TRUE});
  Expect(t, {1, 1, TRUE, 2, TRUE});
  Expect(c, {0, 0, TRUE, 2, TRUE});
}

TEST_F(CheckArithmetic, AnUncheckedChildUnderACheckedLeafTurnsItAndItsAncestorsOff) {
  HTREEITEM r = h.Add(u"R");
  HTREEITEM t = h.Add(u"T", r);
  h.tree.SetCheck(t, TRUE);
  Expect(t, {0, 0, TRUE, 2, TRUE});
  Expect(r, {1, 1, TRUE, 2, TRUE});

  HTREEITEM c = h.Add(u"C", t);
  Expect(t, {1, 0, FALSE, 1, FALSE});
  Expect(r, {2, 0, FALSE, 1, FALSE});
  Expect(c, {0, 0, FALSE, 1, FALSE});

  // Checking the branch top once the branch is complete checks it as a whole.
  h.tree.SetCheck(t, TRUE);
  Expect(r, {2, 2, TRUE, 2, TRUE});
  Expect(c, {0, 0, TRUE, 2, TRUE});
}

TEST_F(CheckArithmetic, TheDropGrowsByOneForEveryAncestorOnTheWayThatTurnsOff) {
  HTREEITEM top = h.Add(u"top");
  HTREEITEM a = h.Add(u"a", top);
  HTREEITEM b = h.Add(u"b", a);
  HTREEITEM leaf = h.Add(u"leaf", b);
  h.tree.SetCheck(leaf, TRUE);
  Expect(top, {3, 3, TRUE, 2, TRUE});

  h.Add(u"new", leaf);  // leaf, b, a turn off in turn
  Expect(b, {2, 0, FALSE, 1, FALSE});
  Expect(a, {3, 0, FALSE, 1, FALSE});
  Expect(top, {4, 0, FALSE, 1, FALSE});
}

TEST_F(CheckArithmetic, CheckingEveryLeafTurnsTheParentOnAtTheLastOne) {
  HTREEITEM g = h.Add(u"G");
  HTREEITEM p = h.Add(u"P", g);
  HTREEITEM leaves[3] = {h.Add(u"1", p), h.Add(u"2", p), h.Add(u"3", p)};
  h.Add(u"other", g);

  h.tree.SetCheck(leaves[0], TRUE);
  Expect(p, {3, 1, FALSE, 3, FALSE});
  h.tree.SetCheck(leaves[1], TRUE);
  Expect(p, {3, 2, FALSE, 3, FALSE});
  const int32_t before = Of(g).checked;
  h.tree.SetCheck(leaves[2], TRUE);
  Expect(p, {3, 3, TRUE, 2, TRUE});
  EXPECT_EQ(Of(g).checked - before, 2);  // the leaf and the parent that turned on
  Expect(g, {5, 4, FALSE, 3, FALSE});
}

TEST_F(CheckArithmetic, UncheckingAnItemWithCheckedDescendantsLowersEachLevel) {
  HTREEITEM top = h.Add(u"top");
  HTREEITEM mid = h.Add(u"mid", top);
  HTREEITEM item = h.Add(u"item", mid);
  for (const char16_t* name : {u"x", u"y", u"z"}) h.Add(name, item);
  h.tree.SetCheck(top, TRUE);
  Expect(mid, {4, 4, TRUE, 2, TRUE});
  Expect(top, {5, 5, TRUE, 2, TRUE});

  h.tree.SetCheck(item, FALSE);
  Expect(item, {3, 0, FALSE, 1, FALSE});
  Expect(mid, {4, 0, FALSE, 1, FALSE});  // down by 4
  Expect(top, {5, 0, FALSE, 1, FALSE});  // down by 4 and by mid itself
}

TEST_F(CheckArithmetic, SettingTheSameValueChangesNoCountButStillNotifies) {
  HTREEITEM r = h.Add(u"R");
  HTREEITEM t = h.Add(u"T", r);
  h.tree.SetCheck(t, TRUE);
  const size_t sent = CheckboxMessages();
  h.tree.SetCheck(t, TRUE);
  Expect(r, {1, 1, TRUE, 2, TRUE});
  ASSERT_EQ(CheckboxMessages(), sent + 1);
  const auto last = h.paneWindow.Of(WM_CHECKTREE_CHECKBOX_CLICKED).back();
  EXPECT_EQ(last.item, t);
  EXPECT_EQ(last.lParam, TRUE);
}

TEST_F(CheckArithmetic, ACheckValueOtherThanTrueDoesNotCountTheItemTwice) {
  HTREEITEM r = h.Add(u"R");
  HTREEITEM t = h.Add(u"T", r);
  h.Add(u"other", r);
  h.tree.SetCheck(t, TRUE);
  h.tree.SetCheck(t, 2);
  Expect(r, {2, 1, FALSE, 3, FALSE});
  EXPECT_EQ(h.tree.LookupItemData(t)->bChecked, 2);  // kept as passed
}

TEST_F(CheckArithmetic, WithSmartCheckOffOnlyTheItemChanges) {
  h.tree.SetSmartCheck(FALSE);
  HTREEITEM r = h.Add(u"R");
  HTREEITEM t = h.Add(u"T", r);
  Expect(r, {0, 0, FALSE, 1, FALSE});
  h.tree.SetCheck(r, TRUE);
  Expect(r, {0, 0, TRUE, 2, TRUE});
  Expect(t, {0, 0, FALSE, 1, FALSE});
}

TEST_F(CheckArithmetic, WithCheckBoxesOffNothingIsCheckedOrSent) {
  h.tree.Initialize(FALSE, FALSE);
  h.tree.SetSmartCheck(TRUE);
  HTREEITEM r = h.Add(u"R");
  const size_t sent = CheckboxMessages();
  h.tree.SetCheck(r, TRUE);
  EXPECT_EQ(h.tree.LookupItemData(r)->bChecked, FALSE);
  EXPECT_EQ(h.tree.GetCheck(r), FALSE);
  EXPECT_EQ(CheckboxMessages(), sent);
  EXPECT_EQ(h.tree.GetImageList(TVSIL_STATE), nullptr);
}

TEST_F(CheckArithmetic, NullAndUnknownItemsDoNothing) {
  HTREEITEM r = h.Add(u"R");
  h.tree.DeleteAllItems();
  const size_t sent = CheckboxMessages();
  for (HTREEITEM item : {HTREEITEM{nullptr}, r}) {
    h.tree.SetCheck(item, TRUE);
    EXPECT_EQ(h.tree.GetCheck(item), FALSE);
    EXPECT_EQ(h.tree.LookupItemData(item), nullptr);
    EXPECT_EQ(h.tree.GetItemText(item), u"");
    EXPECT_EQ(h.tree.Expand(item, TVE_EXPAND), FALSE);
  }
  EXPECT_EQ(CheckboxMessages(), sent);
  EXPECT_EQ(h.tree.InsertItem(u"orphan", 0, 0, r, TVI_FIRST), nullptr);  // its parent is gone
  EXPECT_TRUE(h.tree.m_ItemMap.empty());
}

TEST_F(CheckArithmetic, ItemsGoInFrontOfTheirSiblings) {
  HTREEITEM r = h.Add(u"Tables");
  h.Add(u"first", r);
  h.Add(u"second", r);
  HTREEITEM child = h.tree.GetChildItem(r);
  EXPECT_EQ(h.tree.GetItemText(child), u"second");
  EXPECT_EQ(h.tree.GetItemText(h.tree.GetNextSiblingItem(child)), u"first");
}

TEST_F(CheckArithmetic, ExpandFlipsTheRecordsFlagAndNotifiesOnlyWhenItChanges) {
  HTREEITEM r = h.Add(u"R");
  HTREEITEM t = h.Add(u"T", r);
  auto expanded = [&] { return h.paneWindow.Of(WM_CHECKTREE_ITEM_EXPANDED); };

  EXPECT_TRUE(h.tree.Expand(r, TVE_TOGGLE));
  EXPECT_TRUE(h.tree.LookupItemData(r)->bExpanded);
  ASSERT_EQ(expanded().size(), 1u);
  EXPECT_EQ(expanded().back().item, r);
  EXPECT_EQ(expanded().back().lParam, TRUE);
  EXPECT_TRUE(h.tree.GetItemState(r, TVIS_EXPANDED));

  h.tree.Expand(r, TVE_EXPAND);  // already so
  EXPECT_EQ(expanded().size(), 1u);
  h.tree.Expand(t, TVE_TOGGLE);  // no children
  EXPECT_FALSE(h.tree.LookupItemData(t)->bExpanded);
  EXPECT_EQ(expanded().size(), 1u);
}

TEST_F(CheckArithmetic, SelectingNothingKeepsTheSelection) {
  HTREEITEM r = h.Add(u"R");
  ASSERT_TRUE(h.tree.SelectItem(r));
  EXPECT_TRUE(h.tree.SelectItem(nullptr));
  EXPECT_EQ(h.tree.GetSelectedItem(), r);
}

TEST_F(CheckArithmetic, SelectingTellsTheParentOnce) {
  HTREEITEM a = h.Add(u"a");
  HTREEITEM b = h.Add(u"b");
  h.paneWindow.messages.clear();
  h.tree.SelectItem(a);
  h.tree.SelectItem(b);
  auto changed = h.paneWindow.Notifications(TVN_SELCHANGEDW);
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0].item, a);
  EXPECT_EQ(changed[1].item, b);
}

TEST_F(CheckArithmetic, DeleteAllItemsFreesTheRecords) {
  HTREEITEM r = h.Add(u"R");
  h.Add(u"T", r);
  EXPECT_TRUE(h.tree.DeleteAllItems());
  EXPECT_EQ(h.tree.GetCount(), 0u);
  EXPECT_TRUE(h.tree.m_ItemMap.empty());
  EXPECT_EQ(h.tree.GetRootItem(), nullptr);
}

}  // namespace

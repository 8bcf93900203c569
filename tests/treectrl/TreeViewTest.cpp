// The platform tree view on its own: items, positions, expansion, selection,
// visible navigation, hit testing and scrolling.
#include "platform/core/WideText.h"
#include "tests/treectrl/TreeHarness.h"

using wxtest::RecordingWindow;

namespace {

class TreeView : public WxTest {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "tree", wxPoint(10, 10), wxSize(400, 300));
    WxWindowMap::Attach(parent.m_hWnd, frame);
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                            RECT{0, 0, 240, 200}, frame, 77));
    states.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 0);
    states.Add(wxBitmap(16 * 4, 16, 24), RGB(255, 0, 255));
    images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 0);
    images.Add(wxBitmap(16 * 2, 16, 24), RGB(255, 0, 255));
    tree.SetImageList(&states, TVSIL_STATE);
    tree.SetImageList(&images, TVSIL_NORMAL);
    frame->Show();
    wxtest::Pump();
  }
  void TearDown() override {
    tree.DestroyWindow();
    WxWindowMap::Detach(parent.m_hWnd);
    frame->Destroy();
    wxtest::Pump();
  }
  std::vector<std::u16string> Children(HTREEITEM item) {
    std::vector<std::u16string> out;
    for (HTREEITEM c = tree.GetChildItem(item); c; c = tree.GetNextSiblingItem(c)) out.push_back(tree.GetItemText(c));
    return out;
  }
  std::vector<std::u16string> VisibleRows() {
    std::vector<std::u16string> out;
    for (HTREEITEM i = tree.GetRootItem(); i; i = tree.GetNextVisibleItem(i)) out.push_back(tree.GetItemText(i));
    return out;
  }

  wxFrame* frame = nullptr;
  RecordingWindow parent;
  CImageList states;
  CImageList images;
  CTreeCtrl tree;
};

TEST_F(TreeView, InsertsAtTheAskedPlace) {
  HTREEITEM root = tree.InsertItem(u"root");
  HTREEITEM b = tree.InsertItem(u"b", root, TVI_LAST);
  tree.InsertItem(u"a", root, TVI_FIRST);
  tree.InsertItem(u"c", root, TVI_LAST);
  tree.InsertItem(u"b2", root, b);
  tree.InsertItem(u"B1", root, TVI_SORT);
  EXPECT_EQ(Children(root), (std::vector<std::u16string>{u"a", u"b", u"B1", u"b2", u"c"}));
  EXPECT_EQ(tree.GetCount(), 6u);
  EXPECT_EQ(tree.GetParentItem(b), root);
  EXPECT_EQ(tree.GetParentItem(root), nullptr);
  EXPECT_EQ(tree.InsertItem(u"x", reinterpret_cast<HTREEITEM>(0x7777), TVI_LAST), nullptr);
}

TEST_F(TreeView, KeepsStateBitsAndTheCallersData) {
  HTREEITEM item = tree.InsertItem(u"item");
  tree.SetItemState(item, INDEXTOSTATEIMAGEMASK(3), TVIS_STATEIMAGEMASK);
  tree.SetItemData(item, 0xABCD);
  EXPECT_EQ(tree.GetItemState(item, TVIS_STATEIMAGEMASK), 0x3000u);
  EXPECT_EQ(tree.GetItemData(item), 0xABCDu);
  tree.SetItemState(item, TVIS_BOLD, TVIS_BOLD);
  EXPECT_EQ(tree.GetItemState(item, 0xFFFF), 0x3000u | TVIS_BOLD);
}

TEST_F(TreeView, ExpansionDecidesTheVisibleRows) {
  HTREEITEM a = tree.InsertItem(u"a");
  HTREEITEM a1 = tree.InsertItem(u"a1", a);
  tree.InsertItem(u"a1x", a1);
  tree.InsertItem(u"b");
  EXPECT_EQ(VisibleRows(), (std::vector<std::u16string>{u"a", u"b"}));
  EXPECT_TRUE(tree.Expand(a, TVE_EXPAND));
  EXPECT_EQ(VisibleRows(), (std::vector<std::u16string>{u"a", u"a1", u"b"}));
  tree.Expand(a1, TVE_TOGGLE);
  EXPECT_EQ(VisibleRows(), (std::vector<std::u16string>{u"a", u"a1", u"a1x", u"b"}));
  EXPECT_EQ(tree.GetPrevVisibleItem(tree.GetLastVisibleItem()), tree.GetChildItem(a1));
  tree.Expand(a, TVE_COLLAPSE);
  EXPECT_EQ(VisibleRows(), (std::vector<std::u16string>{u"a", u"b"}));
  EXPECT_FALSE(tree.Expand(tree.GetNextSiblingItem(a), TVE_EXPAND));  // no children
  EXPECT_FALSE(tree.Expand(a, 0));
}

TEST_F(TreeView, SelectionNotifiesBeforeAndAfterAndCanBeRefused) {
  HTREEITEM a = tree.InsertItem(u"a");
  HTREEITEM b = tree.InsertItem(u"b");
  parent.messages.clear();
  ASSERT_TRUE(tree.SelectItem(a));
  ASSERT_EQ(parent.messages.size(), 2u);
  EXPECT_EQ(parent.messages[0].notifyCode, TVN_SELCHANGINGW);
  EXPECT_EQ(parent.messages[1].notifyCode, TVN_SELCHANGEDW);
  EXPECT_EQ(parent.messages[1].item, a);
  EXPECT_TRUE(tree.GetItemState(a, TVIS_SELECTED));

  parent.reply = [](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
    return message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TVN_SELCHANGINGW;
  };
  EXPECT_FALSE(tree.SelectItem(b));
  EXPECT_EQ(tree.GetSelectedItem(), a);
}

TEST_F(TreeView, SelectingAHiddenItemOpensItsBranch) {
  HTREEITEM a = tree.InsertItem(u"a");
  HTREEITEM deep = tree.InsertItem(u"deep", tree.InsertItem(u"mid", a));
  ASSERT_TRUE(tree.SelectItem(deep));
  RECT rect;
  EXPECT_TRUE(tree.GetItemRect(deep, &rect, FALSE));
  // Collapsing the branch moves the selection up to it.
  tree.Expand(a, TVE_COLLAPSE);
  EXPECT_EQ(tree.GetSelectedItem(), a);
  EXPECT_FALSE(tree.GetItemRect(deep, &rect, FALSE));
}

TEST_F(TreeView, DropHighlightMovesBetweenItems) {
  HTREEITEM a = tree.InsertItem(u"a");
  HTREEITEM b = tree.InsertItem(u"b");
  tree.SelectDropTarget(a);
  tree.SelectDropTarget(b);
  EXPECT_EQ(tree.GetDropHilightItem(), b);
  EXPECT_FALSE(tree.GetItemState(a, TVIS_DROPHILITED));
  EXPECT_TRUE(tree.GetItemState(b, TVIS_DROPHILITED));
  tree.SelectDropTarget(nullptr);
  EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
}

TEST_F(TreeView, HitTestNamesThePartsOfARow) {
  HTREEITEM parentItem = tree.InsertItem(u"parent item");
  HTREEITEM child = tree.InsertItem(u"child", parentItem);
  tree.Expand(parentItem, TVE_EXPAND);
  RECT row, label;
  ASSERT_TRUE(tree.GetItemRect(child, &row, FALSE));
  ASSERT_TRUE(tree.GetItemRect(child, &label, TRUE));
  const int y = (row.top + row.bottom) / 2;
  const int indent = static_cast<int>(tree.GetIndent());
  const int stateLeft = label.left - 3 - 32;  // the label follows the state image and the image

  struct Case {
    int x;
    UINT flags;
  } cases[] = {
      {stateLeft - indent - 2, TVHT_ONITEMINDENT},
      {stateLeft - 2, TVHT_ONITEMINDENT},  // the child has no button
      {stateLeft + 1, TVHT_ONITEMSTATEICON},
      {stateLeft + 17, TVHT_ONITEMICON},
      {label.left + 1, TVHT_ONITEMLABEL},
      {label.right + 5, TVHT_ONITEMRIGHT},
  };
  for (const Case& c : cases) {
    UINT flags = 0;
    EXPECT_EQ(tree.HitTest(POINT{c.x, y}, &flags), child) << c.x;
    EXPECT_EQ(flags, c.flags) << c.x;
  }

  UINT flags = 0;
  RECT parentRow;
  tree.GetItemRect(parentItem, &parentRow, FALSE);
  EXPECT_EQ(tree.HitTest(POINT{stateLeft - indent - indent / 2, (parentRow.top + parentRow.bottom) / 2}, &flags),
            parentItem);
  EXPECT_EQ(flags, TVHT_ONITEMBUTTON);
  EXPECT_EQ(tree.HitTest(POINT{10, row.bottom + 5}, &flags), nullptr);
  EXPECT_EQ(flags, TVHT_NOWHERE);
  EXPECT_EQ(tree.HitTest(POINT{10, -3}, &flags), nullptr);
  EXPECT_EQ(flags, TVHT_ABOVE);
  EXPECT_EQ(tree.HitTest(POINT{500, 10}, &flags), nullptr);
  EXPECT_EQ(flags, TVHT_TORIGHT);
}

TEST_F(TreeView, ScrollsByRowsAndKeepsTheSelectionInView) {
  std::vector<HTREEITEM> items;
  for (int i = 0; i < 100; ++i) items.push_back(tree.InsertItem(text::Format(u"row %d", i)));
  RECT client;
  tree.GetClientRect(&client);
  const UINT fit = tree.GetVisibleCount();
  EXPECT_EQ(fit, static_cast<UINT>(client.Height() / tree.GetItemHeight()));
  EXPECT_EQ(tree.GetFirstVisibleItem(), items[0]);

  tree.SendMessage(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(tree.GetFirstVisibleItem(), items[1]);
  tree.SendMessage(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(tree.GetFirstVisibleItem(), items[100 - fit]);  // no empty space below the last row
  tree.SendMessage(WM_VSCROLL, SB_TOP);
  EXPECT_EQ(tree.GetFirstVisibleItem(), items[0]);

  tree.SelectItem(items[60]);
  RECT rect;
  ASSERT_TRUE(tree.GetItemRect(items[60], &rect, FALSE));
  EXPECT_GE(rect.top, 0);
  EXPECT_LE(rect.bottom, client.bottom);
  tree.SelectSetFirstVisible(items[10]);
  EXPECT_EQ(tree.GetFirstVisibleItem(), items[10]);
}

TEST_F(TreeView, StaleHandlesFindNothing) {
  HTREEITEM a = tree.InsertItem(u"a");
  HTREEITEM b = tree.InsertItem(u"b", a);
  tree.SelectItem(b);
  EXPECT_TRUE(tree.DeleteItem(a));
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);
  EXPECT_EQ(tree.GetItemText(b), u"");
  EXPECT_FALSE(tree.SetItemData(b, 1));
  EXPECT_EQ(tree.GetCount(), 0u);
  HTREEITEM c = tree.InsertItem(u"c");
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
}

TEST_F(TreeView, DeletingTheSelectedItemSelectsANeighbour) {
  HTREEITEM a = tree.InsertItem(u"a");
  HTREEITEM b = tree.InsertItem(u"b");
  tree.SelectItem(a);
  tree.DeleteItem(a);
  EXPECT_EQ(tree.GetSelectedItem(), b);
}

TEST_F(TreeView, TheUsersExpansionIsNotifiedAndCanBeRefused) {
  HTREEITEM a = tree.InsertItem(u"a");
  tree.InsertItem(u"a1", a);
  tree.SelectItem(a);
  parent.messages.clear();
  parent.reply = [](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
    return message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TVN_ITEMEXPANDINGW;
  };
  wxKeyEvent key(wxEVT_KEY_DOWN);
  key.m_keyCode = WXK_RIGHT;
  tree.GetWxWindow()->GetEventHandler()->ProcessEvent(key);
  EXPECT_FALSE(tree.GetItemState(a, TVIS_EXPANDED));
  parent.reply = nullptr;
  tree.GetWxWindow()->GetEventHandler()->ProcessEvent(key);
  EXPECT_TRUE(tree.GetItemState(a, TVIS_EXPANDED));
  EXPECT_EQ(parent.Notifications(TVN_ITEMEXPANDINGW).size(), 2u);
  EXPECT_EQ(parent.Notifications(TVN_ITEMEXPANDEDW).size(), 1u);
}

TEST_F(TreeView, WithoutAWindowEveryCallFailsQuietly) {
  CTreeCtrl loose;
  EXPECT_EQ(loose.InsertItem(u"x"), nullptr);
  EXPECT_EQ(loose.GetCount(), 0u);
  EXPECT_FALSE(loose.Expand(nullptr, TVE_EXPAND));
  UINT flags = 7;
  EXPECT_EQ(loose.HitTest(POINT{1, 1}, &flags), nullptr);
  EXPECT_EQ(flags, 0u);
}

}  // namespace

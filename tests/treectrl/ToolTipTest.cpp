// Tooltips show the full text of an item cut off at the right edge.
#include "platform/core/WideText.h"
#include "tests/treectrl/TreeHarness.h"

using wxtest::TreeHarness;

namespace {

class ToolTips : public WxTest {
 protected:
  void Fill(TreeHarness& h) {
    for (int i = 0; i < 4; ++i) h.Add(u"short");
    longText.clear();
    for (int i = 0; i < 100; ++i) longText += static_cast<char16_t>(u'A' + i % 26);
    longItem = h.Add(longText);
    h.Render();  // the tips are rebuilt, and the texts measured, when the items are drawn
  }
  std::u16string TipAt(TreeHarness& h, POINT at) {
    h.Hover(at);
    h.tree.m_pToolTip->Popup();
    return h.tree.m_pToolTip->IsTipShown() ? h.tree.m_pToolTip->GetTipText() : std::u16string();
  }

  std::u16string longText;
  HTREEITEM longItem = nullptr;
};

TEST_F(ToolTips, ATextPastTheRightEdgeShowsItsFirst78Characters) {
  TreeHarness h(300, 400);
  Fill(h);
  RECT client;
  h.tree.GetClientRect(&client);
  ASSERT_GT(h.tree.LookupItemData(longItem)->nTextRight, client.right);
  EXPECT_EQ(TipAt(h, h.PointOn(longItem, TVHT_ONITEMLABEL)), longText.substr(0, 78));
  EXPECT_EQ(h.tree.GetTipWidth(), 225);
  EXPECT_EQ(h.tree.m_pToolTip->GetMaxTipWidth(), 225);
}

TEST_F(ToolTips, TheTipAppearsWhenTheMouseRests) {
  TreeHarness h(300, 400);
  Fill(h);
  h.Hover(h.PointOn(longItem, TVHT_ONITEMSTATEICON));
  EXPECT_TRUE(wxtest::PumpUntil([&] { return h.tree.m_pToolTip->IsTipShown(); }));
  EXPECT_EQ(h.tree.m_pToolTip->GetTipText(), longText.substr(0, 78));
  h.Click(h.PointOn(longItem, TVHT_ONITEMSTATEICON));
  EXPECT_FALSE(h.tree.m_pToolTip->IsTipShown());
}

TEST_F(ToolTips, ANarrowTreeGivesTipsHalfItsParentsWidth) {
  TreeHarness h(200, 300);
  EXPECT_EQ(h.tree.GetTipWidth(), h.pane->GetSize().x / 2);
}

TEST_F(ToolTips, VisibleTextsEmptyRowsAndTheIndentShowNone) {
  TreeHarness h(300, 400);
  Fill(h);
  HTREEITEM shortItem = h.tree.GetNextSiblingItem(longItem);
  EXPECT_EQ(TipAt(h, h.PointOn(shortItem, TVHT_ONITEMLABEL)), u"");
  EXPECT_EQ(TipAt(h, h.PointOn(longItem, TVHT_ONITEMINDENT)), u"");
  RECT client;
  h.tree.GetClientRect(&client);
  EXPECT_EQ(TipAt(h, POINT{40, client.bottom - 30}), u"");
}

TEST_F(ToolTips, EveryFullRowIsAToolWhetherItHoldsAnItemOrNot) {
  TreeHarness h(300, 400);
  Fill(h);
  const int rows = static_cast<int>(h.tree.GetVisibleCount());
  EXPECT_GT(rows, 5);
  EXPECT_EQ(h.tree.m_nToolCount, rows);
  EXPECT_EQ(h.tree.m_pToolTip->GetToolCount(), rows);
  RECT second;
  ASSERT_TRUE(h.tree.m_pToolTip->GetToolRect(10001, &second));
  const int height = h.tree.GetItemHeight();
  EXPECT_EQ(second, (RECT{0, height, 300, 2 * height - 1}));
  const auto init = h.paneWindow.Of(WM_CHECKTREE_INIT_TOOLTIP);
  ASSERT_FALSE(init.empty());
  EXPECT_EQ(init.back().lParam, reinterpret_cast<LPARAM>(h.tree.m_pToolTip.get()));
}

TEST_F(ToolTips, TheParentCanRefuseATip) {
  TreeHarness h(300, 400);
  Fill(h);
  h.paneWindow.reply = [](UINT message, WPARAM, LPARAM) -> LRESULT {
    return message == WM_CHECKTREE_DISPLAY_TOOLTIP ? 1 : 0;
  };
  EXPECT_EQ(TipAt(h, h.PointOn(longItem, TVHT_ONITEMLABEL)), u"");
}

TEST_F(ToolTips, TheNarrowRequestGetsAtMost79Bytes) {
  TreeHarness h(300, 400);
  Fill(h);
  h.Hover(h.PointOn(longItem, TVHT_ONITEMLABEL));
  NMTTDISPINFOA request;
  request.hdr = NMHDR{nullptr, 10000, TTN_NEEDTEXTA};
  h.tree.SendMessage(WM_NOTIFY, 10000, reinterpret_cast<LPARAM>(&request));
  EXPECT_EQ(std::string(request.szText), text::ToUtf8(longText.substr(0, 78)));
  NMTTDISPINFOW untouched;
  untouched.hdr = NMHDR{nullptr, 0, TTN_NEEDTEXTW};  // tool id 0 is left alone
  h.tree.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&untouched));
  EXPECT_EQ(untouched.szText[0], 0);
}

}  // namespace

#include <gtest/gtest.h>

#include <wx/ribbon/bar.h>

#include "app/CFileView.h"
#include "app/CHarlowinView.h"
#include "app/COutputWnd.h"
#include "app/CRibbonBarCls.h"
#include "app/CRibbonStatusBarCls.h"
#include "app/Resource.h"
#include "support/FrameFixture.h"

namespace {

using Panes = FrameTest;

TEST_F(Panes, FolderTreeKeepsAOnePixelGapInsideThePane) {
  CFileView* pane = m_frame->m_wndFolderPane;
  for (wxSize size : {wxSize(240, 500), wxSize(180, 300)}) {
    pane->SetSize(size);
    pane->AdjustLayout();
    EXPECT_EQ(pane->m_wndTree.GetWxWindow()->GetRect(), wxRect(pane->GetClientSize()).Deflate(1));
  }
}

TEST_F(Panes, TreeReportsClicksToTheFrameAndServesTheEngines) {
  CCheckTree& tree = m_frame->m_wndFolderPane->m_wndTree;
  EXPECT_EQ(m_frame->m_pTree, &tree);
  EXPECT_EQ(m_frame->MdbHost::m_pTree, &tree);
  EXPECT_EQ(tree.m_hNotifyWnd, m_frame->m_hWnd);
  EXPECT_EQ(tree.GetDlgCtrlID(), IDC_FOLDER_TREE);
  EXPECT_TRUE(tree.m_bCheckBoxes);
  EXPECT_TRUE(tree.m_bSmartCheck);
  EXPECT_TRUE(tree.m_bItemImages);
  EXPECT_FALSE(tree.m_bReadOnly);
  EXPECT_EQ(m_frame->m_wndFolderPane->m_imgTree.GetImageCount(), 4);
  EXPECT_EQ(tree.m_StateImages.GetImageCount(), 17);  // the check boxes
}

TEST_F(Panes, FocusGivenToThePaneGoesToTheTree) {
  m_frame->m_wndFolderPane->SetFocus();
  EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == m_frame->m_wndFolderPane->m_wndTree.GetWxWindow(); },
                        std::chrono::seconds(3)));
}

TEST_F(Panes, PreviewFillsTheViewAndBothOfItsControlsFillThePreview) {
  COmbrellStatic* preview = m_frame->m_pPreview;
  EXPECT_EQ(preview->GetSize(), m_frame->m_pView->GetClientSize());
  EXPECT_EQ(preview->m_wndSqlView.GetWindow()->GetRect(), wxRect(preview->GetClientSize()));
  EXPECT_EQ(preview->m_wndRecordList.GetWindow()->GetRect(), wxRect(preview->GetClientSize()));
  EXPECT_GT(preview->GetSize().x, 300);
}

TEST_F(Panes, RightClicksOpenNoContextMenu) {
  for (wxWindow* window : {static_cast<wxWindow*>(m_frame), static_cast<wxWindow*>(m_frame->m_wndRibbon),
                           static_cast<wxWindow*>(m_frame->m_wndStatus), static_cast<wxWindow*>(m_frame->m_wndFolderPane),
                           static_cast<wxWindow*>(m_frame->m_wndLogPane)}) {
    wxContextMenuEvent event(wxEVT_CONTEXT_MENU, window->GetId(), wxPoint(10, 10));
    event.SetEventObject(window);
    // Handled by the window's own empty handler, so nothing else makes a menu.
    EXPECT_TRUE(window->GetEventHandler()->ProcessEvent(event)) << window->GetClassInfo()->GetClassName();
  }
}

TEST_F(Panes, StopFollowsTheRunningFlagByItself) {
  theApp.SetRunning(1);
  EXPECT_TRUE(PumpUntil([&] { return m_frame->IsCommandEnabled(ID_STOP_PROCESS); }));
  theApp.SetRunning(0);
  EXPECT_TRUE(PumpUntil([&] { return !m_frame->IsCommandEnabled(ID_STOP_PROCESS); }));
}

TEST_F(Panes, RibbonHasOnePageNamedForTheProduct) {
  EXPECT_EQ(m_frame->m_wndRibbon->GetPageCount(), 1u);
  EXPECT_EQ(m_frame->m_wndRibbon->GetPage(0)->GetLabel().utf8_string(), "Ombrell Tabrevive(Demo)");
  EXPECT_TRUE(m_frame->m_wndRibbon->GetWindowStyleFlag() & wxRIBBON_BAR_ALWAYS_SHOW_TABS);
  ASSERT_NE(m_frame->m_btnApplication, nullptr);
  EXPECT_EQ(m_frame->m_btnApplication->GetToolTipText().utf8_string(), "Ombrell Tabrevive(Demo)");
}

}  // namespace

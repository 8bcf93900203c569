#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include "app/CFileView.h"
#include "app/COmbrellListCtrl.h"
#include "app/COmbrellStatic.h"
#include "app/COutputWnd.h"
#include "app/CRibbonStatusBarCls.h"
#include "app/Resource.h"
#include "platform/core/WideText.h"
#include "platform/ui/CCaptionBar.h"
#include "platform/ui/CProgressCtrl.h"
#include "support/FrameFixture.h"

namespace {

std::string Utf8(const std::u16string& s) { return text::ToUtf8(s); }

using StartState = FrameTest;

TEST_F(StartState, WindowShowsTitleCaptionAndEmptySqlView) {
  EXPECT_EQ(m_frame->GetTitle().utf8_string(), Utf8(kProductTitle));
  EXPECT_EQ(Utf8(m_frame->m_wndCaption->GetShownText()), "Ombrell Tabrevive(Demo)");
  EXPECT_EQ(m_frame->m_wndCaption->GetAlignment(), CCaptionBar::AlignLeft);
  EXPECT_TRUE(m_frame->m_wndCaption->IsShown());

  ASSERT_NE(m_frame->m_pPreview, nullptr);
  EXPECT_TRUE(m_frame->m_pPreview->m_wndSqlView.IsWindowVisible());
  EXPECT_EQ(m_frame->m_pPreview->m_wndSqlView.GetWindowText(), u"");
  EXPECT_FALSE(m_frame->m_pPreview->m_wndRecordList.IsWindowVisible());
  EXPECT_FALSE(m_frame->m_wndStatus->m_wndProgress->IsWindowVisible());
  EXPECT_EQ(m_frame->m_wndStatus->GetFieldsCount(), 1);
  EXPECT_EQ(m_frame->m_wndStatus->GetStatusText().utf8_string(), Utf8(kProductTitle));
}

TEST_F(StartState, OnlyStopIsDisabled) {
  m_frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  for (UINT id : {ID_OPEN_FILE, ID_SAVE_RECOVERED, ID_SAVE_LOG, ID_HELP_GUIDE, ID_ABOUT}) {
    EXPECT_TRUE(m_frame->IsCommandEnabled(id)) << id;
  }
  EXPECT_FALSE(m_frame->IsCommandEnabled(ID_STOP_PROCESS));
}

TEST_F(StartState, ListsStartEmptyWithTheirSingleColumn) {
  CListCtrl& records = m_frame->m_pPreview->m_wndRecordList;
  EXPECT_EQ(records.GetItemCount(), 0);
  EXPECT_EQ(records.GetColumnCount(), 1);
  EXPECT_EQ(records.GetColumnHeading(0), u"");
  EXPECT_EQ(records.GetColumnWidth(0), 1500);
  EXPECT_TRUE(records.GetWindow()->HasFlag(wxLC_HRULES | wxLC_VRULES));

  ASSERT_NE(m_frame->m_pLogList, nullptr);
  EXPECT_EQ(m_frame->MdbHost::m_pLogList, m_frame->m_pLogList);
  EXPECT_EQ(m_frame->m_pLogList->GetItemCount(), 0);
  EXPECT_EQ(m_frame->m_pLogList->GetColumnCount(), 1);
  EXPECT_EQ(m_frame->m_pLogList->GetColumnWidth(0), 1500);
  EXPECT_TRUE(m_frame->m_pLogList->GetWindow()->HasFlag(wxLC_NO_HEADER));
}

TEST_F(StartState, PanesAreDockedWithTheirCaptions) {
  wxAuiPaneInfo& folders = m_frame->GetDockManager().GetPane(m_frame->m_wndFolderPane);
  ASSERT_TRUE(folders.IsOk());
  EXPECT_EQ(folders.caption.utf8_string(), "Folder List");
  EXPECT_TRUE(folders.HasCaption());
  EXPECT_EQ(folders.dock_direction, wxAUI_DOCK_LEFT);
  EXPECT_FALSE(folders.IsFloatable());
  EXPECT_FALSE(folders.HasCloseButton());
  EXPECT_FALSE(folders.HasPinButton());
  EXPECT_TRUE(folders.IsResizable());
  EXPECT_EQ(m_frame->m_pFolderPane, m_frame->m_wndFolderPane);

  wxAuiPaneInfo& log = m_frame->GetDockManager().GetPane(m_frame->m_wndLogPane);
  ASSERT_TRUE(log.IsOk());
  EXPECT_FALSE(log.HasCaption());
  EXPECT_EQ(log.dock_direction, wxAUI_DOCK_BOTTOM);
  EXPECT_FALSE(log.IsFloatable());
  EXPECT_EQ(m_frame->m_pLogPane, m_frame->m_wndLogPane);
}

TEST_F(StartState, PreviewFontsAreArialOfHeightSixteen) {
  COmbrellStatic* preview = m_frame->m_pPreview;
  EXPECT_EQ(preview->m_fontText.GetWeight(), wxFONTWEIGHT_NORMAL);
  EXPECT_EQ(preview->m_fontHeader.GetWeight(), wxFONTWEIGHT_BOLD);
  for (const wxFont* font : {&preview->m_fontText, &preview->m_fontHeader}) {
    EXPECT_EQ(font->GetFaceName().utf8_string(), "Arial");
    EXPECT_EQ(font->GetPixelSize().y, 16);
  }
  EXPECT_EQ(preview->m_wndSqlView.GetWindow()->GetFont().GetWeight(), wxFONTWEIGHT_NORMAL);
  EXPECT_EQ(preview->m_wndSqlView.GetWindow()->GetFont().GetFaceName().utf8_string(), "Arial");

  // The record list's header window is the one its rows are not drawn in.
  auto* list = static_cast<wxListCtrl*>(preview->m_wndRecordList.GetWindow());
  int headers = 0;
  for (wxWindow* child : list->GetChildren()) {
    if (child == list->GetTargetWindow()) continue;
    ++headers;
    EXPECT_EQ(child->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(child->GetFont().GetFaceName().utf8_string(), "Arial");
  }
  EXPECT_EQ(headers, 1);
}

TEST_F(StartState, SettingsHoldTheirFirstValues) {
  EXPECT_EQ(theApp.m_nRecoveryMode, 0);
  EXPECT_EQ(theApp.m_nFileVersion, 0);
  EXPECT_EQ(theApp.m_bShowDeletedRecords, 0);
  EXPECT_EQ(theApp.m_bShowSystemTables, 0);
  EXPECT_EQ(theApp.m_strFilePath, u"");
  EXPECT_EQ(theApp.IsRunning(), 0);
  EXPECT_EQ(m_frame->m_bStop.load(), 0);
  EXPECT_TRUE(m_boxes.Boxes().empty());
}

}  // namespace

// The frame's creation: splash, ribbon, status bar, panes and caption bar.
#include <wx/busyinfo.h>
#include <wx/panel.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "app/CFileView.h"
#include "app/CHarlowinApp.h"
#include "app/CHarlowinView.h"
#include "app/CMainFrame.h"
#include "app/COutputWnd.h"
#include "app/CRibbonBarCls.h"
#include "app/CRibbonStatusBarCls.h"
#include "app/CSplashWindow.h"
#include "app/FolderTreeControl.h"
#include "app/Resource.h"
#include "app/ResourceImages.h"
#include "platform/core/WideText.h"
#include "platform/core/WindowHandles.h"
#include "platform/ui/CCaptionBar.h"
#include "platform/ui/CProgressCtrl.h"
#include "platform/ui/ShowCommands.h"

namespace {

wxString Wx(const std::u16string& s) { return wxString::FromUTF8(text::ToUtf8(s)); }

constexpr int kSplashTimeoutMs = 2000;

struct RibbonButton {
  UINT id;
  const char16_t* label;
  int image;
  const char16_t* toolTip;
};

constexpr RibbonButton kRibbonButtons[] = {
    {ID_OPEN_FILE, u"Open", 0, u"Select file to recover."},
    {ID_STOP_PROCESS, u"Stop", 1, u"Stop the process."},
    {ID_SAVE_RECOVERED, u"Save", 2, u"Save recovered data."},
    {ID_SAVE_LOG, u"Log", 3, u"Save log file for the recovery process."},
    {ID_HELP_GUIDE, u"Help", 4, u"Help"},
    {ID_ABOUT, u"About", 5, u"About"},
};

// A pane that stays where it is docked: no buttons, no gripper, never floating.
wxAuiPaneInfo DockedPane() {
  return wxAuiPaneInfo()
      .CloseButton(false)
      .MaximizeButton(false)
      .MinimizeButton(false)
      .PinButton(false)
      .Floatable(false)
      .Movable(false)
      .Gripper(false);
}

}  // namespace

int CMainFrame::OnCreate() {
  // 1. The frame's own client: the docking site with the view in its centre.
  auto* layout = new wxBoxSizer(wxVERTICAL);
  m_pDockSite = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
  layout->Add(m_pDockSite, 1, wxEXPAND);
  SetSizer(layout);
  m_dockManager.SetManagedWindow(m_pDockSite);
  m_dockManager.SetFlags(wxAUI_MGR_LIVE_RESIZE | wxAUI_MGR_TRANSPARENT_HINT);
  auto* view = new CHarlowinView(m_pDockSite, this);
  m_dockManager.AddPane(view, wxAuiPaneInfo().Name("view").CenterPane().PaneBorder(false));

  // 2. The splash window; it deletes itself once it has hidden itself.
  auto* splash = new CSplashWindow;
  splash->Create(this, u"", kSplashTimeoutMs,
                 CSplashWindow::SPLASH_FADE_IN | CSplashWindow::SPLASH_FADE_OUT | CSplashWindow::SPLASH_SHADOW |
                     CSplashWindow::SPLASH_CENTER_SCREEN);
  splash->SetBitmap(IDB_SPLASH, 255, 0, 255);
  splash->Show();

  // 3. The look.
  OnApplicationLook(theApp.m_nAppLook);

  // 4. The ribbon; its creation is not looked at.
  m_wndRibbon = new CRibbonBarCls(this, wxID_ANY);
  layout->Insert(0, m_wndRibbon, 0, wxEXPAND);
  InitializeRibbon();

  // 5. The status bar with one pane showing the product title.
  m_wndStatus = new CRibbonStatusBarCls(this, wxID_ANY);
  if (!m_wndStatus->GetHandle()) return -1;
  SetStatusBar(m_wndStatus);
  m_wndStatus->SetFieldsCount(1);
  m_wndStatus->SetStatusText(Wx(kProductTitle));

  // 6. Docking: the folder pane at the left edge, the log pane at the bottom;
  // panes can be resized only.
  // 7.
  if (!CreateDockingWindows()) return -1;
  // 8.
  if (!CreateCaptionBar()) return -1;

  // 9. The controls the jobs use. The engines see the tree and the log list
  // through their host interfaces, the workflow the tree and the record list
  // through its own.
  m_pTree = m_pFolderPane ? &m_pFolderPane->m_wndTree : nullptr;
  MdbHost::m_pTree = m_pTree;
  m_pLogList = m_pLogPane ? &m_pLogPane->m_wndLog : nullptr;
  MdbHost::m_pLogList = m_pLogList;
  m_pPreview = m_pView ? m_pView->m_wndPreviewHost : nullptr;
  if (m_pTree) m_pFolderTreeControl = std::make_unique<FolderTreeControl>(*m_pTree);
  m_pFolderTree = m_pFolderTreeControl.get();
  m_pRecordList = m_pPreview ? &m_pPreview->m_wndRecordList : nullptr;

  // 10.
  m_wndStatus->m_wndProgress->ShowWindow(SW_HIDE);
  return 0;
}

void CMainFrame::InitializeRibbon() {
  // 1. Panel images.
  wxBitmap panelImages = LoadBitmapResource(IDB_PANEL_ICONS);
  if (panelImages.IsOk()) m_imgPanelIcons.Add(panelImages);

  // 2. The application button.
  m_wndRibbon->SetApplicationButton(LoadBitmapResource(IDB_APPLICATION_BUTTON), kProductName);
  m_btnApplication = m_wndRibbon->GetApplicationButton();

  // 3. and 4. One category with one panel.
  auto* category = new wxRibbonPage(m_wndRibbon, wxID_ANY, Wx(kProductName));
  wxBitmap panelIcon = m_imgPanelIcons.GetImageCount() > 1 ? m_imgPanelIcons.GetBitmap(1) : wxNullBitmap;
  auto* panel = new wxRibbonPanel(category, wxID_ANY, Wx(kProductName), panelIcon, wxDefaultPosition, wxDefaultSize,
                                  wxRIBBON_PANEL_NO_AUTO_MINIMISE);

  // 5. The six buttons.
  m_pButtonBar = m_wndRibbon->CreateButtonBar(panel);
  for (const RibbonButton& button : kRibbonButtons) {
    m_pButtonBar->AddButton(static_cast<int>(button.id), Wx(button.label),
                            LoadBitmapCell(IDB_RIBBON_LARGE, button.image, 32),
                            LoadBitmapCell(IDB_RIBBON_SMALL, button.image, 16), wxNullBitmap, wxNullBitmap,
                            wxRIBBON_BUTTON_NORMAL, Wx(button.toolTip));
  }
  m_pButtonBar->EnableButton(ID_STOP_PROCESS, OnUpdateStopProcess());
  m_wndRibbon->Realize();

  // 6.
  RecalcLayout();
  Refresh();
  Update();
}

BOOL CMainFrame::CreateDockingWindows() {
  // 1. "Folder List": a caption without buttons; it stays docked at the left.
  m_wndFolderPane = new CFileView(m_pDockSite, this, IDC_FOLDER_PANE);
  if (!m_wndFolderPane->GetHandle() || !m_wndFolderPane->IsCreated()) return FALSE;
  m_dockManager.AddPane(m_wndFolderPane, DockedPane()
                                             .Name("folders")
                                             .Caption("Folder List")
                                             .Left()
                                             .BestSize(200, 200)
                                             .MinSize(120, 100)
                                             .CaptionVisible(true)
                                             .TopDockable(false)
                                             .BottomDockable(false)
                                             .RightDockable(false));

  // 2. The log pane: no caption row at all.
  m_wndLogPane = new COutputWnd(m_pDockSite, this, IDC_LOG_PANE);
  if (!m_wndLogPane->GetHandle() || !m_wndLogPane->IsCreated()) return FALSE;
  m_dockManager.AddPane(m_wndLogPane, DockedPane()
                                          .Name("log")
                                          .Caption(" ")
                                          .Bottom()
                                          .BestSize(100, 100)
                                          .MinSize(100, 60)
                                          .CaptionVisible(false));

  // 3.
  SetDockingWindowIcons(theApp.m_bHiColorIcons);
  return TRUE;
}

void CMainFrame::SetDockingWindowIcons(BOOL hiColorIcons) {
  int size = wxSystemSettings::GetMetric(wxSYS_SMALLICON_X, this);
  if (size <= 0) size = 16;
  wxBitmap icon = LoadIconBitmap(hiColorIcons ? IDI_LOG_PANE_HC : IDI_LOG_PANE, size);
  m_dockManager.GetPane(m_wndLogPane).Icon(icon);
}

BOOL CMainFrame::CreateCaptionBar() {
  // 1.
  m_wndCaption = new CCaptionBar(this, ID_VIEW_CAPTION_BAR);
  if (!m_wndCaption->GetHandle()) return FALSE;
  GetSizer()->Insert(1, m_wndCaption, 0, wxEXPAND);

  // 2.
  m_wndCaption->SetFlatBorder(true);
  m_wndCaption->Show();
  m_wndCaption->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold());

  // 3.
  m_strCaption = kProductName;
  SendMessageW(m_hWnd, WM_SET_CAPTION_TEXT, 0, 0);

  // 4.
  RecalcLayout();
  m_wndCaption->Update();
  OnViewCaptionBar();
  return TRUE;
}

void CMainFrame::OnViewCaptionBar() {
  if (!m_wndCaption) return;
  m_wndCaption->Show();
  RecalcLayout();
}

void CMainFrame::OnApplicationLook(UINT id) {
  wxBusyCursor wait;
  theApp.m_nAppLook = id;
  // There is one look on this platform: the id is only remembered.
  Refresh();
  Update();
  theApp.WriteInt(kApplicationLookEntry, static_cast<int>(id));
}

#include "app/CMainFrame.h"

#include <wx/panel.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/sizer.h>

#include "app/CHarlowinApp.h"
#include "app/CRibbonBarCls.h"
#include "app/FolderTreeControl.h"
#include "app/Resource.h"
#include "app/ResourceImages.h"
#include "engine/MdbParent.h"
#include "platform/core/WideText.h"
#include "platform/core/WindowHandles.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/WxWindowMap.h"
#include "treectrl/CheckTreeMessages.h"

CMainFrame::CMainFrame() : RecoveryWorkflow(theApp) {
  theApp.SetRunning(0);
  theApp.m_nAppLook = static_cast<DWORD>(theApp.GetInt(kApplicationLookEntry, kDefaultApplicationLook));
}

CMainFrame::~CMainFrame() {
  // Nothing may reach the frame through its handle once it goes.
  WxWindowMap::Detach(m_hWnd);
  DestroyWindowHandle(m_hWnd);
  m_hWnd = nullptr;
  m_dockManager.UnInit();
  DeleteEngine();
}

BOOL CMainFrame::LoadFrame() {
  // The title is the product title, whatever the document.
  if (!Create(nullptr, wxID_ANY, wxString::FromUTF8(text::ToUtf8(kProductTitle)), wxDefaultPosition,
              wxSize(1024, 720), wxDEFAULT_FRAME_STYLE)) {
    return FALSE;
  }
  SetIcons(LoadIconBundle(IDR_MAINFRAME));
  // No dispatcher: OnMessage takes the call on the sender's thread and hands what
  // must run on the user-interface thread over itself.
  m_hWnd = CreateWindowHandle(this, nullptr);
  WxWindowMap::Attach(m_hWnd, this);
  BindCommands();
  return OnCreate() == 0 ? TRUE : FALSE;
}

void CMainFrame::RecalcLayout() {
  Layout();
  m_dockManager.Update();
}

LRESULT CMainFrame::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PROGRESS_POS:
      return OnProgressPos(wParam, lParam);
    case WM_PROGRESS_RANGE:
      return OnProgressRange(wParam, lParam);
    case WM_SET_CAPTION_TEXT:
      return OnSetCaptionText(wParam, lParam);
    default:
      break;
  }
  LRESULT result = 0;
  RunOnUiThread([&] { result = HandleOnUiThread(message, wParam, lParam); });
  return result;
}

LRESULT CMainFrame::HandleOnUiThread(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_APPEND_LOG_LINE:
      return OnAppendLogLine(wParam, lParam);
    case WM_TREEITEM_CLICKED:
      return OnTreeItemClicked(wParam, lParam);
    default:
      // WM_TREEITEM_RCLICKED, WM_SAVE_TABLE_POS and WM_SAVE_TABLE_RANGE among them.
      return 0;
  }
}

void CMainFrame::BindCommands() {
  Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, [this](wxRibbonButtonBarEvent& event) { OnCommand(event.GetId()); });
  Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnCommand(event.GetId()); });
  Bind(
      wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(OnUpdateStopProcess()); }, ID_STOP_PROCESS);
  Bind(
      wxEVT_UPDATE_UI,
      [](wxUpdateUIEvent& event) { event.Check(static_cast<DWORD>(event.GetId()) == theApp.m_nAppLook); },
      ID_VIEW_APPLOOK_FIRST, ID_VIEW_APPLOOK_LAST);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    if (!event.CanVeto()) {
      event.Skip();
      return;
    }
    // The window stays even when the program ends: the quit ends the event loop.
    OnClose();
    event.Veto();
  });
  Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
}

void CMainFrame::OnCommand(UINT id) {
  // Once Close was answered Yes the program only waits for its last worker to end.
  if (m_bClosing) return;
  if (id >= ID_VIEW_APPLOOK_FIRST && id <= ID_VIEW_APPLOOK_LAST) {
    OnApplicationLook(id);
    return;
  }
  switch (id) {
    case ID_OPEN_FILE:
      OnOpenFile();
      break;
    case ID_STOP_PROCESS:
      OnStopProcess();
      break;
    case ID_SAVE_RECOVERED:
      OnSaveRecovered();
      break;
    case ID_SAVE_LOG:
      OnSaveLog();
      break;
    case ID_HELP_GUIDE:
      OnHelpGuide();
      break;
    case ID_ABOUT:
      OnAbout();
      break;
    case ID_VIEW_CAPTION_BAR:
      OnViewCaptionBar();
      break;
    default:
      break;
  }
}

bool CMainFrame::IsCommandEnabled(UINT id) const { return m_wndRibbon && m_wndRibbon->IsButtonEnabled(static_cast<int>(id)); }

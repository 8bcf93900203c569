#include "app/COutputWnd.h"

#include <wx/settings.h>

#include "app/CMainFrame.h"
#include "app/Resource.h"

namespace {
constexpr int kLogColumnWidth = 1500;
}

COutputWnd::COutputWnd(wxWindow* parent, CMainFrame* frame, UINT id)
    : wxPanel(parent, static_cast<int>(id), wxDefaultPosition, wxSize(100, 100), wxBORDER_NONE | wxCLIP_CHILDREN),
      m_pFrame(frame) {
  Bind(wxEVT_SIZE, &COutputWnd::OnSize, this);
  Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
  m_bCreated = OnCreate() == 0;
}

int COutputWnd::OnCreate() {
  m_fontLog = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  if (!m_wndLog.Create(this, IDC_LOG_LIST, CListCtrl::NoColumnHeader | CListCtrl::SingleSelection)) return -1;
  m_wndLog.InsertColumn(0, u"rtrt", LVCFMT_LEFT, kLogColumnWidth);
  m_wndLog.SetFont(m_fontLog);
  m_wndLog.GetWindow()->Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
  m_pFrame->m_pLogPane = this;
  return 0;
}

void COutputWnd::OnSize(wxSizeEvent&) {
  if (!m_wndLog.GetWindow()) return;
  m_wndLog.MoveWindow(wxRect(GetClientSize()));
  m_wndLog.GetWindow()->Refresh();
  Refresh();
}

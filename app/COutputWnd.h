#pragma once
#include <wx/font.h>
#include <wx/panel.h>

#include "app/COmbrellListCtrl.h"
#include "platform/core/WinTypes.h"

class CMainFrame;

// The log pane: the log list, without a header, filling the pane.
class COutputWnd : public wxPanel {
 public:
  COutputWnd(wxWindow* parent, CMainFrame* frame, UINT id);
  // False when the log list could not be made.
  bool IsCreated() const { return m_bCreated; }

  wxFont m_fontLog;
  COmbrellListCtrl m_wndLog;

 private:
  int OnCreate();
  void OnSize(wxSizeEvent& event);

  CMainFrame* m_pFrame;
  bool m_bCreated = false;
};

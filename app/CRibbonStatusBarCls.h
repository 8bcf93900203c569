#pragma once
#include <wx/statusbr.h>

#include "platform/core/WinTypes.h"

class CProgressCtrl;

// The frame's status bar: one text pane and the progress bar of every job, which
// keeps its place as the bar is resized. It shows no context menu.
class CRibbonStatusBarCls : public wxStatusBar {
 public:
  CRibbonStatusBarCls(wxWindow* parent, int id);

  // Where the progress bar goes in a status bar of that width.
  static wxRect ProgressRect(int statusBarWidth);

  CProgressCtrl* m_wndProgress = nullptr;

 private:
  void OnSize(wxSizeEvent& event);
};

#pragma once
#include <wx/window.h>

#include "app/COmbrellStatic.h"

class CMainFrame;

// The central view: hosts the preview area and keeps it filling the view.
class CHarlowinView : public wxWindow {
 public:
  CHarlowinView(wxWindow* parent, CMainFrame* frame);

  // Null when the preview host could not be made.
  COmbrellStatic* m_wndPreviewHost = nullptr;

 private:
  void OnSize(wxSizeEvent& event);
};

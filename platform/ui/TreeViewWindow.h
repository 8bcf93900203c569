#pragma once
#include <wx/window.h>

class CTreeCtrl;

// The one toolkit window a CTreeCtrl draws on. It turns toolkit events into the
// tree's window messages and tells the tree when it is destroyed.
class TreeViewWindow : public wxWindow {
 public:
  TreeViewWindow(CTreeCtrl* owner, wxWindow* parent, const wxRect& rect, long style);
  ~TreeViewWindow() override;

  bool AcceptsFocus() const override { return true; }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnChar(wxKeyEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnScroll(wxScrollWinEvent& event);
  void OnFocus(wxFocusEvent& event);
  void OnSysColourChanged(wxSysColourChangedEvent& event);

  CTreeCtrl* m_owner;
};

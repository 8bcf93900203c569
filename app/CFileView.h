#pragma once
#include <wx/imaglist.h>
#include <wx/panel.h>

#include "platform/core/WinTypes.h"

class CMainFrame;

// The "Folder List" pane: the check-box tree of what the scan found, inside a
// 1-pixel frame. Focus given to the pane goes on to the tree.
class CFileView : public wxPanel {
 public:
  CFileView(wxWindow* parent, CMainFrame* frame, UINT id);

  // The window of the tree, laid out inside the pane.
  wxWindow* GetTreeWindow() const { return m_pTreeWindow; }
  void AdjustLayout();

  wxImageList m_imgTree{16, 16, true, 0};

 private:
  int OnCreate();
  void OnPaint(wxPaintEvent& event);
  void OnSetFocus(wxFocusEvent& event);
  void OnMouseDown(wxMouseEvent& event);

  CMainFrame* m_pFrame;
  // TREE HOST: the check-box tree is not in the project yet; until it is, an
  // empty window holds its place so that the pane's layout and focus work.
  wxWindow* m_pTreeWindow = nullptr;
};

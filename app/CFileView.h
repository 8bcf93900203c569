#pragma once
#include <wx/panel.h>

#include "platform/core/MessageTarget.h"
#include "platform/core/WinTypes.h"
#include "platform/ui/CImageList.h"
#include "treectrl/CCheckTree.h"

class CMainFrame;

// The "Folder List" pane: the check-box tree of what the scan found, inside a
// 1-pixel frame. Focus given to the pane goes on to the tree. The pane is the
// tree's parent window and handles none of its notifications.
class CFileView : public wxPanel, public MessageTarget {
 public:
  CFileView(wxWindow* parent, CMainFrame* frame, UINT id);
  ~CFileView() override;

  // False when the tree could not be made.
  bool IsCreated() const { return m_bCreated; }
  void AdjustLayout();
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  CCheckTree m_wndTree;
  CImageList m_imgTree;
  HWND m_hWnd = nullptr;

 private:
  int OnCreate();
  void OnPaint(wxPaintEvent& event);
  void OnSetFocus(wxFocusEvent& event);
  void OnMouseDown(wxMouseEvent& event);

  CMainFrame* m_pFrame;
  bool m_bCreated = false;
};

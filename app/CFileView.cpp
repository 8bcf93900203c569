#include "app/CFileView.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "app/CMainFrame.h"
#include "app/Resource.h"
#include "app/ResourceImages.h"
#include "platform/core/WindowHandles.h"
#include "platform/ui/WxDispatcher.h"
#include "platform/ui/WxWindowMap.h"

namespace {
constexpr DWORD kTreeStyle = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                             TVS_SHOWSELALWAYS | TVS_INFOTIP | TVS_FULLROWSELECT;
}

CFileView::CFileView(wxWindow* parent, CMainFrame* frame, UINT id)
    : wxPanel(parent, static_cast<int>(id), wxDefaultPosition, wxSize(200, 200), wxBORDER_NONE | wxWANTS_CHARS),
      m_pFrame(frame) {
  m_hWnd = CreateWindowHandle(this, WxDispatcher::Instance());
  WxWindowMap::Attach(m_hWnd, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent&) { AdjustLayout(); });
  Bind(wxEVT_PAINT, &CFileView::OnPaint, this);
  Bind(wxEVT_SET_FOCUS, &CFileView::OnSetFocus, this);
  Bind(wxEVT_LEFT_DOWN, &CFileView::OnMouseDown, this);
  Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
  m_bCreated = OnCreate() == 0;
}

CFileView::~CFileView() {
  m_wndTree.DestroyWindow();
  WxWindowMap::Detach(m_hWnd);
  DestroyWindowHandle(m_hWnd);
}

int CFileView::OnCreate() {
  // 1. Made at its place inside the frame rather than empty: the tree draws its
  // check-box images on its own window when it is initialised, which needs a size.
  wxSize client = GetClientSize();
  RECT place{1, 1, std::max(2, client.x - 1), std::max(2, client.y - 1)};
  if (!m_wndTree.Create(kTreeStyle, place, this, IDC_FOLDER_TREE)) return -1;

  // 2. Four 16x16 images; every listed item shows image 0.
  m_imgTree.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 0);
  m_imgTree.Add(LoadBitmapResource(IDB_TREE_IMAGES), RGB(255, 0, 255));
  m_wndTree.SetImageList(&m_imgTree, TVSIL_NORMAL);

  // 3.
  m_wndTree.Initialize(TRUE, TRUE);
  m_wndTree.SetSmartCheck(TRUE).SetItemImages(TRUE).SetReadOnly(FALSE);
  m_wndTree.m_hNotifyWnd = m_pFrame->m_hWnd;

  // 4.
  m_pFrame->m_pFolderPane = this;
  AdjustLayout();
  return 0;
}

LRESULT CFileView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The frame ignores it too; the tree sends its own copy to the main window.
  if (message == WM_TREEITEM_RCLICKED) return SendMessageW(m_pFrame->m_hWnd, message, wParam, lParam);
  return 0;
}

void CFileView::AdjustLayout() {
  if (!m_wndTree.GetWxWindow()) return;
  // A pane not laid out yet has no room: the tree is then empty, not inverted.
  wxSize client = GetClientSize();
  m_wndTree.MoveWindow(RECT{1, 1, std::max(1, client.x - 1), std::max(1, client.y - 1)});
  Refresh();
}

void CFileView::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  wxWindow* tree = m_wndTree.GetWxWindow();
  if (!tree) return;
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(tree->GetRect().Inflate(1));
}

void CFileView::OnSetFocus(wxFocusEvent&) { m_wndTree.SetFocus(); }

void CFileView::OnMouseDown(wxMouseEvent& event) {
  event.Skip();
  m_wndTree.SetFocus();
}

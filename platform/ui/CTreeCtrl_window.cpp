// The tree's window: creation and destruction, the window operations, the
// message dispatch and the way notifications leave the tree.
#include <wx/app.h>
#include <wx/window.h>

#include "platform/ui/CTreeCtrl.h"
#include "platform/ui/CTreeCtrlItem.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/TreeViewWindow.h"
#include "platform/ui/WxDispatcher.h"
#include "platform/ui/WxWindowMap.h"

namespace {

POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

void RunOnUserInterfaceThread(const std::function<void()>& fn) {
  WxDispatcher* ui = WxDispatcher::Instance();
  if (ui) {
    ui->Call(fn);
  } else {
    fn();
  }
}

}  // namespace

CTreeCtrl::CTreeCtrl() : m_root(std::make_unique<Item>()) {}

CTreeCtrl::~CTreeCtrl() { DestroyWindow(); }

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, wxWindow* parent, UINT id) {
  BOOL created = FALSE;
  RunOnUserInterfaceThread([&] {
    if (m_pWnd || !parent) return;
    CREATESTRUCTW cs{style, rect, id};
    if (!PreCreateWindow(cs)) return;
    m_dwStyle = cs.style;
    m_nID = cs.id;
    long wxStyle = wxWANTS_CHARS | wxCLIP_CHILDREN | ((m_dwStyle & WS_BORDER) ? wxBORDER_THEME : wxBORDER_NONE);
    if ((m_dwStyle & TVS_NOSCROLL) == 0) {
      wxStyle |= wxVSCROLL;
      if ((m_dwStyle & TVS_NOHSCROLL) == 0) wxStyle |= wxHSCROLL;
    }
    m_pWnd = new TreeViewWindow(this, parent,
                                wxRect(cs.rect.left, cs.rect.top, cs.rect.Width(), cs.rect.Height()), wxStyle);
    m_hWnd = CreateWindowHandle(this, WxDispatcher::Instance());
    PreSubclassWindow();
    if (m_dwStyle & WS_DISABLED) m_pWnd->Enable(false);
    m_pWnd->Show((m_dwStyle & WS_VISIBLE) != 0);
    UpdateScrollBars();
    created = TRUE;
  });
  return created;
}

BOOL CTreeCtrl::DestroyWindow() {
  BOOL destroyed = FALSE;
  RunOnUserInterfaceThread([&] {
    if (!m_pWnd) return;
    delete m_pWnd;  // its destructor calls OnWindowGone
    destroyed = TRUE;
  });
  return destroyed;
}

void CTreeCtrl::OnWindowGone() {
  WindowProc(WM_DESTROY, 0, 0);
  DestroyWindowHandle(m_hWnd);
  m_hWnd = nullptr;
  m_pWnd = nullptr;
  m_items.clear();
  m_root = std::make_unique<Item>();
  m_caret = m_dropTarget = m_topItem = 0;
  m_rows.clear();
  m_rowsDirty = true;
  m_topRow = m_xOffset = 0;
}

wxWindow* CTreeCtrl::GetWxWindow() const { return m_pWnd; }

BOOL CTreeCtrl::ModifyStyle(DWORD remove, DWORD add) {
  return OnUiThread([&] {
    DWORD old = m_dwStyle;
    m_dwStyle = (m_dwStyle & ~remove) | add;
    if (old != m_dwStyle) {
      MarkRowsDirty();
      Invalidate();
    }
    return TRUE;
  });
}

BOOL CTreeCtrl::EnableWindow(BOOL enable) {
  return OnUiThread([&] {
    BOOL wasDisabled = m_pWnd->IsEnabled() ? FALSE : TRUE;
    m_pWnd->Enable(enable != FALSE);
    m_dwStyle = enable ? (m_dwStyle & ~WS_DISABLED) : (m_dwStyle | WS_DISABLED);
    m_pWnd->Refresh(false);
    return wasDisabled;
  });
}

BOOL CTreeCtrl::IsWindowEnabled() {
  return OnUiThread([&] { return m_pWnd->IsEnabled() ? TRUE : FALSE; });
}

void CTreeCtrl::Invalidate(BOOL) {
  OnUiThread([&] { m_pWnd->Refresh(false); });
}

void CTreeCtrl::UpdateWindow() {
  OnUiThread([&] { m_pWnd->Update(); });
}

void CTreeCtrl::MoveWindow(const RECT& rect, BOOL repaint) {
  OnUiThread([&] {
    m_pWnd->SetSize(rect.left, rect.top, rect.Width(), rect.Height());
    if (repaint) m_pWnd->Refresh(false);
  });
}

void CTreeCtrl::SetFocus() {
  OnUiThread([&] { m_pWnd->SetFocus(); });
}

void CTreeCtrl::GetClientRect(RECT* rect) {
  if (!rect) return;
  *rect = RECT{};
  OnUiThread([&] {
    wxSize size = m_pWnd->GetClientSize();
    *rect = RECT{0, 0, size.x, size.y};
  });
}

void CTreeCtrl::GetWindowRect(RECT* rect) {
  if (!rect) return;
  *rect = RECT{};
  OnUiThread([&] {
    wxRect r = m_pWnd->GetScreenRect();
    *rect = RECT{r.x, r.y, r.x + r.width, r.y + r.height};
  });
}

void CTreeCtrl::ScreenToClient(POINT* pt) {
  if (!pt) return;
  OnUiThread([&] {
    wxPoint p = m_pWnd->ScreenToClient(wxPoint(pt->x, pt->y));
    *pt = POINT{p.x, p.y};
  });
}

void CTreeCtrl::ClientToScreen(POINT* pt) {
  if (!pt) return;
  OnUiThread([&] {
    wxPoint p = m_pWnd->ClientToScreen(wxPoint(pt->x, pt->y));
    *pt = POINT{p.x, p.y};
  });
}

HWND CTreeCtrl::GetParentHandle() {
  return OnUiThread([&] { return WxWindowMap::Handle(m_pWnd->GetParent()); });
}

HWND CTreeCtrl::GetMainWindowHandle() { return WxWindowMap::MainWindow(); }

LRESULT CTreeCtrl::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageW(m_hWnd, message, wParam, lParam);
}

void CTreeCtrl::PrintClient(wxDC& dc) {
  OnUiThread([&] { Paint(dc); });
}

LRESULT CTreeCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_pWnd) return 0;
  return WindowProc(message, wParam, lParam);
}

void CTreeCtrl::Input(UINT message, WPARAM wParam, LPARAM lParam, POINT screenPoint) {
  if (message >= WM_MOUSEMOVE && message <= WM_MOUSELEAVE) m_lastMessagePos = screenPoint;
  MSG msg{m_hWnd, message, wParam, lParam, 0, screenPoint};
  if (PreTranslateMessage(&msg)) return;
  if (m_pWnd) WindowProc(message, wParam, lParam);
}

BOOL CTreeCtrl::PreCreateWindow(CREATESTRUCTW&) { return TRUE; }

void CTreeCtrl::PreSubclassWindow() {}

BOOL CTreeCtrl::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CTreeCtrl::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

BOOL CTreeCtrl::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }

LRESULT CTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), PointOf(lParam)); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), PointOf(lParam)); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wParam), PointOf(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), PointOf(lParam)); return 0;
    case WM_MOUSEWHEEL: {
      int notches = static_cast<int16_t>(HIWORD(wParam)) / WHEEL_DELTA;
      if (notches != 0) {
        EnsureRows();
        SetTopRow(m_topRow - 3 * notches);
      }
      return 0;
    }
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam), LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam))); return 0;
    case WM_SIZE: OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam))); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(reinterpret_cast<wxDC*>(wParam));
    case WM_SYSCOLORCHANGE: OnSysColorChange(); return 0;
    case WM_HSCROLL: ScrollHorizontally(LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_VSCROLL: ScrollVertically(LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (m_pWnd) m_pWnd->Refresh(false);
      return 0;
    case WM_NOTIFY: {
      LRESULT result = 0;
      OnNotify(wParam, lParam, &result);
      return result;
    }
    default: return 0;
  }
}

void CTreeCtrl::OnSize(UINT, int, int) {
  if (!m_pWnd) return;
  EnsureRows();
  ClampScroll();
  UpdateScrollBars();
  m_pWnd->Refresh(false);
}

void CTreeCtrl::OnDestroy() {}

void CTreeCtrl::OnSysColorChange() {
  if (m_pWnd) m_pWnd->Refresh(false);
}

void CTreeCtrl::FillHeader(NMHDR& header, UINT code) {
  header.hwndFrom = m_hWnd;
  header.idFrom = m_nID;
  header.code = code;
}

LRESULT CTreeCtrl::SendNotify(NMHDR* header) {
  LRESULT result = 0;
  if (OnChildNotify(WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header), &result)) return result;
  if (!m_pWnd) return 0;
  // A parent without a handle hears nothing.
  return SendMessageW(GetParentHandle(), WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

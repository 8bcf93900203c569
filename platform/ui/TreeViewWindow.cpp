#include "platform/ui/TreeViewWindow.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "platform/ui/CTreeCtrl.h"

namespace {

// The virtual key of a toolkit key code, 0 for keys the tree leaves to the toolkit.
UINT VirtualKey(int code) {
  switch (code) {
    case WXK_UP: case WXK_NUMPAD_UP: return VK_UP;
    case WXK_DOWN: case WXK_NUMPAD_DOWN: return VK_DOWN;
    case WXK_LEFT: case WXK_NUMPAD_LEFT: return VK_LEFT;
    case WXK_RIGHT: case WXK_NUMPAD_RIGHT: return VK_RIGHT;
    case WXK_HOME: case WXK_NUMPAD_HOME: return VK_HOME;
    case WXK_END: case WXK_NUMPAD_END: return VK_END;
    case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: return VK_PRIOR;
    case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: return VK_NEXT;
    case WXK_NUMPAD_ADD: case WXK_ADD: return VK_ADD;
    case WXK_NUMPAD_SUBTRACT: case WXK_SUBTRACT: return VK_SUBTRACT;
    case WXK_NUMPAD_MULTIPLY: case WXK_MULTIPLY: return VK_MULTIPLY;
    case WXK_BACK: return VK_BACK;
    case WXK_SPACE: return VK_SPACE;
    case WXK_RETURN: case WXK_NUMPAD_ENTER: return VK_RETURN;
    default: return 0;
  }
}

UINT MouseKeys(const wxMouseState& state) {
  UINT keys = 0;
  if (state.LeftIsDown()) keys |= MK_LBUTTON;
  if (state.RightIsDown()) keys |= MK_RBUTTON;
  if (state.ShiftDown()) keys |= MK_SHIFT;
  if (state.ControlDown()) keys |= MK_CONTROL;
  return keys;
}

}  // namespace

TreeViewWindow::TreeViewWindow(CTreeCtrl* owner, wxWindow* parent, const wxRect& rect, long style)
    : wxWindow(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(), style), m_owner(owner) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  Bind(wxEVT_PAINT, &TreeViewWindow::OnPaint, this);
  for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_DCLICK, wxEVT_MOTION,
                    wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL}) {
    Bind(type, &TreeViewWindow::OnMouse, this);
  }
  Bind(wxEVT_KEY_DOWN, &TreeViewWindow::OnKeyDown, this);
  Bind(wxEVT_CHAR, &TreeViewWindow::OnChar, this);
  Bind(wxEVT_SIZE, &TreeViewWindow::OnSize, this);
  Bind(wxEVT_SET_FOCUS, &TreeViewWindow::OnFocus, this);
  Bind(wxEVT_KILL_FOCUS, &TreeViewWindow::OnFocus, this);
  Bind(wxEVT_SYS_COLOUR_CHANGED, &TreeViewWindow::OnSysColourChanged, this);
  for (auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
                    wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
                    wxEVT_SCROLLWIN_THUMBRELEASE}) {
    Bind(type, &TreeViewWindow::OnScroll, this);
  }
}

TreeViewWindow::~TreeViewWindow() {
  if (m_owner) m_owner->OnWindowGone();
}

void TreeViewWindow::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  m_owner->Paint(dc);
}

void TreeViewWindow::OnMouse(wxMouseEvent& event) {
  const wxPoint at = event.GetPosition();
  const wxPoint screen = ClientToScreen(at);
  const POINT screenPoint{screen.x, screen.y};
  const LPARAM client = MAKELPARAM(at.x, at.y);
  const UINT keys = MouseKeys(event);
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_LEFT_DOWN) {
    m_owner->Input(WM_LBUTTONDOWN, keys | MK_LBUTTON, client, screenPoint);
  } else if (type == wxEVT_LEFT_DCLICK) {
    m_owner->Input(WM_LBUTTONDBLCLK, keys | MK_LBUTTON, client, screenPoint);
  } else if (type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_DCLICK) {
    // A quick second right click is a second press, not a double click.
    m_owner->Input(WM_RBUTTONDOWN, keys | MK_RBUTTON, client, screenPoint);
  } else if (type == wxEVT_MOTION) {
    m_owner->Input(WM_MOUSEMOVE, keys, client, screenPoint);
  } else if (type == wxEVT_LEAVE_WINDOW) {
    m_owner->Input(WM_MOUSELEAVE, 0, 0, screenPoint);
    event.Skip();
  } else if (type == wxEVT_MOUSEWHEEL) {
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) return;
    int delta = event.GetWheelRotation() * WHEEL_DELTA / (event.GetWheelDelta() > 0 ? event.GetWheelDelta() : WHEEL_DELTA);
    m_owner->Input(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(keys), delta), MAKELPARAM(screen.x, screen.y),
                   screenPoint);
  }
}

void TreeViewWindow::OnKeyDown(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_TAB) {
    Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
    return;
  }
  UINT key = VirtualKey(event.GetKeyCode());
  if (key == 0 || event.AltDown() || event.ControlDown()) {
    event.Skip();
    return;
  }
  const wxPoint screen = wxGetMousePosition();
  m_owner->Input(WM_KEYDOWN, key, 1, POINT{screen.x, screen.y});
  // Keys that also type a character go on to become one.
  if (key == VK_SPACE || key == VK_RETURN) event.Skip();
}

void TreeViewWindow::OnChar(wxKeyEvent& event) {
  wxChar c = event.GetUnicodeKey();
  if (c == WXK_NONE) {
    event.Skip();
    return;
  }
  const wxPoint screen = wxGetMousePosition();
  m_owner->Input(WM_CHAR, static_cast<WPARAM>(c), 1, POINT{screen.x, screen.y});
}

void TreeViewWindow::OnSize(wxSizeEvent& event) {
  wxSize size = GetClientSize();
  m_owner->WindowProc(WM_SIZE, SIZE_RESTORED, MAKELPARAM(size.x, size.y));
  event.Skip();
}

void TreeViewWindow::OnScroll(wxScrollWinEvent& event) {
  const wxEventType type = event.GetEventType();
  UINT code = SB_ENDSCROLL;
  if (type == wxEVT_SCROLLWIN_TOP) code = SB_TOP;
  else if (type == wxEVT_SCROLLWIN_BOTTOM) code = SB_BOTTOM;
  else if (type == wxEVT_SCROLLWIN_LINEUP) code = SB_LINEUP;
  else if (type == wxEVT_SCROLLWIN_LINEDOWN) code = SB_LINEDOWN;
  else if (type == wxEVT_SCROLLWIN_PAGEUP) code = SB_PAGEUP;
  else if (type == wxEVT_SCROLLWIN_PAGEDOWN) code = SB_PAGEDOWN;
  else if (type == wxEVT_SCROLLWIN_THUMBTRACK) code = SB_THUMBTRACK;
  else if (type == wxEVT_SCROLLWIN_THUMBRELEASE) code = SB_THUMBPOSITION;
  // The thumb position goes straight to the tree: it may not fit the message's 16 bits.
  if (event.GetOrientation() == wxVERTICAL) {
    m_owner->ScrollVertically(code, event.GetPosition());
  } else {
    m_owner->ScrollHorizontally(code, event.GetPosition());
  }
}

void TreeViewWindow::OnFocus(wxFocusEvent& event) {
  m_owner->WindowProc(event.GetEventType() == wxEVT_SET_FOCUS ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
  event.Skip();
}

void TreeViewWindow::OnSysColourChanged(wxSysColourChangedEvent& event) {
  m_owner->WindowProc(WM_SYSCOLORCHANGE, 0, 0);
  event.Skip();
}

#include "platform/ui/CToolTipCtrl.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/window.h>

#include "platform/core/WindowHandles.h"
#include "platform/ui/ToolTipPopup.h"
#include "platform/ui/WxDispatcher.h"

namespace {
constexpr int kInitialDelayMs = 500;
constexpr int kReshowDelayMs = 100;
constexpr int kAutoPopMs = 5000;
constexpr int kCursorGap = 20;  // below the cursor, clear of its picture
}  // namespace

CToolTipCtrl::~CToolTipCtrl() { DestroyWindow(); }

BOOL CToolTipCtrl::Create(HWND owner, wxWindow* ownerWindow, DWORD) {
  if (m_hWnd || !ownerWindow) return FALSE;
  m_hOwner = owner;
  m_ownerWindow = ownerWindow;
  m_showTimer = std::make_unique<wxTimer>(&m_events);
  m_hideTimer = std::make_unique<wxTimer>(&m_events);
  m_events.Bind(wxEVT_TIMER, [this](wxTimerEvent& e) {
    if (&e.GetTimer() == m_showTimer.get()) {
      ShowTip();
    } else {
      Pop();
    }
  });
  m_hWnd = CreateWindowHandle(this, WxDispatcher::Instance());
  return TRUE;
}

BOOL CToolTipCtrl::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  Pop();
  m_showTimer.reset();
  m_hideTimer.reset();
  DestroyWindowHandle(m_hWnd);
  m_hWnd = nullptr;
  m_tools.clear();
  return TRUE;
}

BOOL CToolTipCtrl::AddTool(HWND, const char16_t* text, const RECT& rect, UINT id) {
  if (!m_hWnd) return FALSE;
  Tool tool{id, rect, text == LPSTR_TEXTCALLBACKW, {}};
  if (!tool.callback && text) tool.text = text;
  DelTool(m_hOwner, id);
  m_tools.push_back(std::move(tool));
  return TRUE;
}

void CToolTipCtrl::DelTool(HWND, UINT id) {
  std::erase_if(m_tools, [id](const Tool& t) { return t.id == id; });
  if (m_hovering && m_hoverId == id) {
    m_hovering = false;
    Pop();
  }
}

BOOL CToolTipCtrl::GetToolRect(UINT id, RECT* rect) const {
  for (const Tool& t : m_tools) {
    if (t.id != id) continue;
    if (rect) *rect = t.rect;
    return TRUE;
  }
  return FALSE;
}

int CToolTipCtrl::SetMaxTipWidth(int width) {
  int old = m_maxTipWidth;
  m_maxTipWidth = width;
  return old;
}

const CToolTipCtrl::Tool* CToolTipCtrl::ToolAt(POINT pt) const {
  for (const Tool& t : m_tools) {
    if (t.rect.Contains(pt)) return &t;
  }
  return nullptr;
}

void CToolTipCtrl::RelayEvent(const MSG* msg) {
  if (!m_hWnd || !msg) return;
  switch (msg->message) {
    case WM_MOUSEMOVE: {
      m_lastPoint = POINT{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
      m_hasPoint = true;
      const Tool* tool = ToolAt(m_lastPoint);
      if (tool && m_hovering && tool->id == m_hoverId) return;  // still on the same tool
      bool wasShown = IsTipShown();
      Pop();
      m_hovering = tool != nullptr;
      m_hoverId = tool ? tool->id : 0;
      if (m_hovering) m_showTimer->StartOnce(wasShown ? kReshowDelayMs : kInitialDelayMs);
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_MOUSELEAVE:
      m_hovering = false;
      Pop();
      break;
    default:
      break;
  }
}

std::u16string CToolTipCtrl::AskText(const Tool& tool) {
  if (!tool.callback) return tool.text;
  NMTTDISPINFOW info;
  info.hdr.hwndFrom = m_hWnd;
  info.hdr.idFrom = tool.id;
  info.hdr.code = TTN_NEEDTEXTW;
  SendMessageW(m_hOwner, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
  if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKW) return info.lpszText;
  info.szText[79] = 0;
  return info.szText;
}

void CToolTipCtrl::Popup() {
  if (!m_hWnd || !m_hasPoint) return;
  const Tool* tool = ToolAt(m_lastPoint);
  m_hovering = tool != nullptr;
  m_hoverId = tool ? tool->id : 0;
  ShowTip();
}

void CToolTipCtrl::ShowTip() {
  Pop();
  if (!m_hovering || !m_ownerWindow) return;
  const Tool* tool = nullptr;
  for (const Tool& t : m_tools) {
    if (t.id == m_hoverId) tool = &t;
  }
  if (!tool) return;
  std::u16string text = AskText(*tool);
  if (text.empty() || !m_ownerWindow) return;

  auto* popup = new ToolTipPopup(m_ownerWindow, text, m_maxTipWidth);
  wxPoint at = m_ownerWindow->ClientToScreen(wxPoint(m_lastPoint.x, m_lastPoint.y + kCursorGap));
  int display = wxDisplay::GetFromPoint(at);
  if (display != wxNOT_FOUND) {
    wxRect area = wxDisplay(static_cast<unsigned>(display)).GetClientArea();
    wxSize size = popup->GetSize();
    at.x = std::max(area.x, std::min(at.x, area.GetRight() + 1 - size.x));
    at.y = std::max(area.y, std::min(at.y, area.GetBottom() + 1 - size.y));
  }
  popup->Move(at);
  popup->Show();
  m_popup = popup;
  m_hideTimer->StartOnce(kAutoPopMs);
}

void CToolTipCtrl::Pop() {
  if (m_showTimer) m_showTimer->Stop();
  if (m_hideTimer) m_hideTimer->Stop();
  if (m_popup) {
    m_popup->Destroy();
    m_popup = nullptr;
  }
}

bool CToolTipCtrl::IsTipShown() const { return m_popup && m_popup->IsShown(); }

std::u16string CToolTipCtrl::GetTipText() const { return m_popup ? m_popup->Text() : std::u16string(); }

LRESULT CToolTipCtrl::OnMessage(UINT, WPARAM, LPARAM) { return 0; }

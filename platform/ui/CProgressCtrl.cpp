#include "platform/ui/CProgressCtrl.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include "platform/ui/ShowCommands.h"
#include "platform/ui/UiThread.h"

namespace {
constexpr int kRefreshIntervalMs = 100;
}

CProgressCtrl::CProgressCtrl(wxWindow* parent, UINT id)
    : wxControl(parent, static_cast<int>(id), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      m_refresh(std::make_unique<CoalescedRefresh>(kRefreshIntervalMs, [this] { Refresh(false); })) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CProgressCtrl::OnPaint, this);
}

void CProgressCtrl::SetRange32(int lower, int upper) {
  {
    std::lock_guard lock(m_mutex);
    m_nLower = lower;
    m_nUpper = upper;
    m_nPos = std::clamp(m_nPos, std::min(lower, upper), std::max(lower, upper));
  }
  m_refresh->Request();
}

void CProgressCtrl::GetRange(int& lower, int& upper) {
  std::lock_guard lock(m_mutex);
  lower = m_nLower;
  upper = m_nUpper;
}

int CProgressCtrl::SetPos(int pos) {
  int previous;
  {
    std::lock_guard lock(m_mutex);
    previous = m_nPos;
    m_nPos = std::clamp(pos, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
  }
  m_refresh->Request();
  return previous;
}

int CProgressCtrl::GetPos() {
  std::lock_guard lock(m_mutex);
  return m_nPos;
}

void CProgressCtrl::ShowWindow(int showCommand) {
  RunOnUiThread([&] { Show(showCommand != SW_HIDE); });
}

bool CProgressCtrl::IsWindowVisible() {
  bool visible = false;
  RunOnUiThread([&] { visible = IsShown(); });
  return visible;
}

void CProgressCtrl::FlushView() { m_refresh->FlushNow(); }

double CProgressCtrl::FilledShare() {
  std::lock_guard lock(m_mutex);
  double span = static_cast<double>(m_nUpper) - m_nLower;
  if (span <= 0) return 0;
  return std::clamp((static_cast<double>(m_nPos) - m_nLower) / span, 0.0, 1.0);
}

void CProgressCtrl::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  wxSize size = GetClientSize();
  dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
  dc.Clear();
  if (size.x < 4 || size.y < 4) return;

  std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
  if (!gc) return;
  wxColour track = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  wxColour border = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
  wxColour fill = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  double radius = 3;
  double w = size.x - 1, h = size.y - 1;

  gc->SetPen(wxPen(border));
  gc->SetBrush(wxBrush(track));
  gc->DrawRoundedRectangle(0.5, 0.5, w, h, radius);

  double filled = (w - 2) * FilledShare();
  if (filled >= 1) {
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(gc->CreateLinearGradientBrush(0, 1.5, 0, h - 0.5, fill.ChangeLightness(125), fill));
    gc->DrawRoundedRectangle(1.5, 1.5, filled, h - 2, radius - 1);
  }
}

#include "platform/ui/CCaptionBar.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "platform/core/WideText.h"

namespace {
constexpr int kRefreshIntervalMs = 100;
constexpr int kTextMargin = 10;
}  // namespace

CCaptionBar::CCaptionBar(wxWindow* parent, UINT id)
    : wxWindow(parent, static_cast<int>(id), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxCLIP_SIBLINGS),
      m_refresh(std::make_unique<CoalescedRefresh>(kRefreshIntervalMs, [this] { ApplyPendingText(); })) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CCaptionBar::OnPaint, this);
}

void CCaptionBar::SetText(const std::u16string& text, Alignment alignment) {
  {
    std::lock_guard lock(m_mutex);
    m_strPending = text;
    m_pendingAlignment = alignment;
  }
  m_refresh->Request();
}

std::u16string CCaptionBar::GetShownText() const {
  std::lock_guard lock(m_mutex);
  return m_strShown;
}

CCaptionBar::Alignment CCaptionBar::GetAlignment() const {
  std::lock_guard lock(m_mutex);
  return m_alignment;
}

void CCaptionBar::SetFlatBorder(bool flat) {
  m_bFlatBorder = flat;
  Refresh();
}

void CCaptionBar::FlushView() { m_refresh->FlushNow(); }

void CCaptionBar::ApplyPendingText() {
  {
    std::lock_guard lock(m_mutex);
    m_strShown = m_strPending;
    m_alignment = m_pendingAlignment;
  }
  Refresh(false);
}

wxSize CCaptionBar::DoGetBestSize() const {
  // Room for one line of the bar's font with a comfortable margin.
  return wxSize(-1, GetCharHeight() + 12);
}

void CCaptionBar::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  wxRect area(GetClientSize());
  wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  dc.GradientFillLinear(area, face.ChangeLightness(108), face.ChangeLightness(96), wxSOUTH);
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  dc.DrawLine(area.GetLeft(), area.GetBottom(), area.GetRight() + 1, area.GetBottom());
  if (!m_bFlatBorder) dc.DrawLine(area.GetLeft(), area.GetTop(), area.GetRight() + 1, area.GetTop());

  std::u16string shown;
  Alignment alignment;
  {
    std::lock_guard lock(m_mutex);
    shown = m_strShown;
    alignment = m_alignment;
  }
  dc.SetFont(GetFont());
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
  wxRect textArea = area.Deflate(kTextMargin, 0);
  int align = wxALIGN_CENTER_VERTICAL |
              (alignment == AlignLeft ? wxALIGN_LEFT : alignment == AlignRight ? wxALIGN_RIGHT : wxALIGN_CENTER_HORIZONTAL);
  dc.SetClippingRegion(textArea);
  dc.DrawLabel(wxString::FromUTF8(text::ToUtf8(shown)), textArea, align);
}

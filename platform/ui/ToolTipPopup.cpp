#include "platform/ui/ToolTipPopup.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "platform/ui/WxText.h"

namespace {
constexpr int kPadding = 4;
}

ToolTipPopup::ToolTipPopup(wxWindow* parent, const std::u16string& text, int maxWidth)
    : wxPopupWindow(parent, wxBORDER_SIMPLE), m_text(text) {
  SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
  SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
  Layout(maxWidth);
  Bind(wxEVT_PAINT, &ToolTipPopup::OnPaint, this);
}

void ToolTipPopup::Layout(int maxWidth) {
  wxClientDC dc(this);
  dc.SetFont(GetFont());
  const int border = GetSize().x - GetClientSize().x;
  const int limit = maxWidth > 0 ? std::max(1, maxWidth - 2 * kPadding - border) : 0;
  m_lineHeight = dc.GetCharHeight();

  // Greedy wrapping at blanks; a word wider than the limit is cut by characters.
  wxString all = ToWxString(m_text);
  wxString line;
  auto fits = [&](const wxString& s) { return limit == 0 || dc.GetTextExtent(s).x <= limit; };
  auto flush = [&] {
    m_lines.push_back(line);
    line.clear();
  };
  wxString word;
  auto placeWord = [&] {
    if (word.empty()) return;
    wxString joined = line.empty() ? word : line + " " + word;
    if (fits(joined)) {
      line = joined;
    } else {
      if (!line.empty()) flush();
      while (!fits(word)) {
        size_t n = word.length();
        while (n > 1 && !fits(word.Left(n))) --n;
        line = word.Left(n);
        flush();
        word = word.Mid(n);
      }
      line = word;
    }
    word.clear();
  };
  for (wxUniChar c : all) {
    if (c == ' ') {
      placeWord();
    } else {
      word += c;
    }
  }
  placeWord();
  if (!line.empty() || m_lines.empty()) flush();

  int width = 0;
  for (const wxString& l : m_lines) width = std::max(width, dc.GetTextExtent(l).x);
  SetClientSize(width + 2 * kPadding, static_cast<int>(m_lines.size()) * m_lineHeight + 2 * kPadding);
}

void ToolTipPopup::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.SetFont(GetFont());
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  dc.SetTextForeground(GetForegroundColour());
  int y = kPadding;
  for (const wxString& l : m_lines) {
    dc.DrawText(l, kPadding, y);
    y += m_lineHeight;
  }
}

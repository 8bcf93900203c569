#include "platform/ui/FrameControls.h"

#include <wx/brush.h>
#include <wx/dc.h>

#include "platform/ui/SystemColors.h"

namespace {

constexpr UINT kButtonKindMask = 0x001F;

// The classic 7 x 7 check mark: for each column, the first of its three rows.
constexpr int kCheckGlyphTop[7] = {2, 3, 4, 3, 2, 1, 0};

void DrawCheckMark(wxDC& dc, int left, int top, COLORREF colour) {
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ToWxColour(colour)));
  for (int column = 0; column < 7; ++column) dc.DrawRectangle(left + column, top + kCheckGlyphTop[column], 1, 3);
}

}  // namespace

BOOL DrawFrameControl(wxDC& dc, const RECT& rect, UINT type, UINT state) {
  UINT kind = state & kButtonKindMask;
  if (type != DFC_BUTTON || (kind != DFCS_BUTTONCHECK && kind != DFCS_BUTTON3STATE) || rect.IsEmpty()) return FALSE;

  const bool inactive = (state & DFCS_INACTIVE) != 0;
  const bool checked = (state & DFCS_CHECKED) != 0;
  const bool mixed = checked && kind == DFCS_BUTTON3STATE;
  COLORREF face = (inactive || mixed || (state & DFCS_PUSHED)) ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW);
  COLORREF edge = GetSysColor(COLOR_BTNSHADOW);

  // Filled rectangles only: they land on whole pixels, where outlines would be smoothed.
  auto fill = [&](int left, int top, int width, int height, COLORREF colour) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ToWxColour(colour)));
    dc.DrawRectangle(left, top, width, height);
  };
  fill(rect.left, rect.top, rect.Width(), rect.Height(), edge);
  // The raised look has a second, inner edge; the flat one only the outer.
  const int border = (state & DFCS_FLAT) ? 1 : 2;
  fill(rect.left + border, rect.top + border, rect.Width() - 2 * border, rect.Height() - 2 * border, face);
  if (checked) {
    COLORREF mark = mixed || inactive ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_WINDOWTEXT);
    DrawCheckMark(dc, rect.left + (rect.Width() - 7) / 2, rect.top + (rect.Height() - 7) / 2, mark);
  }
  return TRUE;
}

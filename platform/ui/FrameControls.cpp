#include "platform/ui/FrameControls.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>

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

  dc.SetPen(wxPen(ToWxColour(edge)));
  dc.SetBrush(wxBrush(ToWxColour(face)));
  dc.DrawRectangle(rect.left, rect.top, rect.Width(), rect.Height());
  if ((state & DFCS_FLAT) == 0) {
    // The raised look: a second, inner edge.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect.left + 1, rect.top + 1, rect.Width() - 2, rect.Height() - 2);
  }
  if (checked) {
    COLORREF mark = mixed || inactive ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_WINDOWTEXT);
    DrawCheckMark(dc, rect.left + (rect.Width() - 7) / 2, rect.top + (rect.Height() - 7) / 2, mark);
  }
  return TRUE;
}

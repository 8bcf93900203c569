#include "platform/ui/SystemColors.h"

#include <wx/app.h>
#include <wx/colour.h>
#include <wx/settings.h>

namespace {

struct SystemColour {
  int index;
  wxSystemColour wx;
  COLORREF classic;
};

constexpr SystemColour kColours[] = {
    {COLOR_WINDOW, wxSYS_COLOUR_WINDOW, RGB(255, 255, 255)},
    {COLOR_WINDOWTEXT, wxSYS_COLOUR_WINDOWTEXT, RGB(0, 0, 0)},
    {COLOR_HIGHLIGHT, wxSYS_COLOUR_HIGHLIGHT, RGB(0, 120, 215)},
    {COLOR_HIGHLIGHTTEXT, wxSYS_COLOUR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
    {COLOR_BTNFACE, wxSYS_COLOUR_BTNFACE, RGB(240, 240, 240)},
    {COLOR_BTNSHADOW, wxSYS_COLOUR_BTNSHADOW, RGB(160, 160, 160)},
    {COLOR_GRAYTEXT, wxSYS_COLOUR_GRAYTEXT, RGB(109, 109, 109)},
    {COLOR_INFOTEXT, wxSYS_COLOUR_INFOTEXT, RGB(0, 0, 0)},
    {COLOR_INFOBK, wxSYS_COLOUR_INFOBK, RGB(255, 255, 225)},
};

}  // namespace

COLORREF GetSysColor(int index) {
  for (const SystemColour& c : kColours) {
    if (c.index != index) continue;
    // The theme can only be asked once the toolkit is up.
    if (!wxTheApp) return c.classic;
    wxColour colour = wxSystemSettings::GetColour(c.wx);
    return colour.IsOk() ? ToColorRef(colour) : c.classic;
  }
  return RGB(0, 0, 0);
}

wxColour ToWxColour(COLORREF colour) { return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }

COLORREF ToColorRef(const wxColour& colour) { return RGB(colour.Red(), colour.Green(), colour.Blue()); }

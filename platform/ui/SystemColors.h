#pragma once
// The desktop's colours by their Windows index, and the conversions between
// COLORREF and the toolkit's colours.
#include "platform/core/WinTypes.h"

class wxColour;

constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;

// The desktop theme's colour; the classic Windows colour before the toolkit runs.
COLORREF GetSysColor(int index);

wxColour ToWxColour(COLORREF colour);
COLORREF ToColorRef(const wxColour& colour);

#pragma once
#include "platform/ui/CImageList.h"

class wxDC;

// Builds the 17 check-box cells (size x size each) into list, on background:
// themed boxes where the desktop draws themed controls, classic flat ones
// otherwise. Cell n is the look of state-image index n: 1 to 3 unchecked, checked
// and partly checked, 5 to 7 the same disabled, 9 to 11 hot, 13 to 15 disabled
// again; 0, 4, 8, 12 and 16 stay blank. Any list it held before is destroyed.
BOOL BuildCheckBoxImageList(wxDC* dc, CImageList& list, int size, COLORREF background);

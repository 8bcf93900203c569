#pragma once
// Classic, unthemed drawing of standard control parts: the flat check box of the
// button class, in the desktop's colours.
#include "platform/ui/WindowMessages.h"

class wxDC;

constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_BUTTON3STATE = 0x0008;
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr UINT DFCS_CHECKED = 0x0400;
constexpr UINT DFCS_FLAT = 0x4000;

// Draws a button part into rect; FALSE for parts it does not know (only check boxes).
BOOL DrawFrameControl(wxDC& dc, const RECT& rect, UINT type, UINT state);

#pragma once

class wxWindow;

// What the display itself shows of a window, read back from the X server's picture
// of the screen: what a person sees, whatever the window's drawing calls were.
// User-interface thread: the read goes through the toolkit's own connection, so
// everything the window drew before is on the screen by then.

// Pixels of the window's client area that the screen shows dark, as drawn text
// is; -1 when there is no X11 display or the window is not on the screen.
int DarkPixelsOnScreen(wxWindow& window);

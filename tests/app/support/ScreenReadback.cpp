#include "ScreenReadback.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

#include <wx/utils.h>
#include <wx/window.h>

namespace {

// Darker than this (0 black, 255 white) counts as ink: text, not grid lines or
// the light colours of a background.
constexpr unsigned kDarkBelow = 128;

// One colour channel of a pixel, scaled to 0..255.
unsigned Channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const unsigned long top = mask >> shift;
  return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / top);
}

}  // namespace

int DarkPixelsOnScreen(wxWindow& window) {
  const wxDisplayInfo info = wxGetDisplayInfo();
  if (info.type != wxDisplayX11 || !info.dpy || !window.IsShownOnScreen()) return -1;
  Display* display = static_cast<Display*>(info.dpy);
  const int screen = DefaultScreen(display);

  // The client area in screen coordinates, cut to the screen: a read beyond the
  // root window is refused.
  const wxPoint origin = window.ClientToScreen(wxPoint(0, 0));
  const wxSize size = window.GetClientSize();
  const int left = std::max(0, origin.x), top = std::max(0, origin.y);
  const int right = std::min(DisplayWidth(display, screen), origin.x + size.x);
  const int bottom = std::min(DisplayHeight(display, screen), origin.y + size.y);
  if (right <= left || bottom <= top) return -1;

  XImage* image = XGetImage(display, RootWindow(display, screen), left, top, static_cast<unsigned>(right - left),
                            static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
  if (!image) return -1;
  int dark = 0;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const unsigned r = Channel(pixel, image->red_mask), g = Channel(pixel, image->green_mask),
                     b = Channel(pixel, image->blue_mask);
      if ((r * 299 + g * 587 + b * 114) / 1000 < kDarkBelow) ++dark;
    }
  }
  XDestroyImage(image);
  return dark;
}

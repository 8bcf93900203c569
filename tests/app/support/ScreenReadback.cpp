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

// One colour channel of the image's pixels, scaled to 0..255.
class Channel {
 public:
  explicit Channel(unsigned long mask) : m_mask(mask) {
    if (!mask) return;
    while (!((mask >> m_shift) & 1)) ++m_shift;
    m_top = mask >> m_shift;
  }
  unsigned operator()(unsigned long pixel) const {
    return m_top ? static_cast<unsigned>(((pixel & m_mask) >> m_shift) * 255 / m_top) : 0;
  }

 private:
  unsigned long m_mask, m_top = 0;
  int m_shift = 0;
};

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
  const Channel red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
  int dark = 0;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      if ((red(pixel) * 299 + green(pixel) * 587 + blue(pixel) * 114) / 1000 < kDarkBelow) ++dark;
    }
  }
  XDestroyImage(image);
  return dark;
}

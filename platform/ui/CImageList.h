#pragma once
// A row of equally sized images drawn by index, as the tree's normal and state
// images. Cells are kept with an alpha channel: pixels of the mask colour become
// transparent, so no keyed fringes show on the desktop's anti-aliased drawing.
#include <vector>

#include <wx/bitmap.h>

#include "platform/ui/WindowMessages.h"

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;

class wxDC;

class CImageList {
 public:
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  BOOL DeleteImageList();
  // Non-null once created, as the list's handle.
  const void* GetSafeHandle() const { return m_created ? this : nullptr; }

  // Cuts the strip into cells from the left; returns the index of the first new
  // cell, or -1. Pixels of maskColour become transparent when the list has a mask.
  int Add(const wxBitmap& strip, COLORREF maskColour);
  int GetImageCount() const { return static_cast<int>(m_images.size()); }
  BOOL GetIconSize(int& cx, int& cy) const;
  BOOL Draw(wxDC& dc, int image, POINT pt, UINT style = ILD_NORMAL) const;
  // A copy of one cell (an invalid bitmap for a bad index).
  wxBitmap GetImage(int image) const;

 private:
  bool m_created = false;
  bool m_masked = false;
  int m_cx = 0;
  int m_cy = 0;
  std::vector<wxBitmap> m_images;
};

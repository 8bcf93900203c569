#include "platform/ui/CImageList.h"

#include <wx/dc.h>
#include <wx/image.h>

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int) {
  if (cx <= 0 || cy <= 0) return FALSE;
  m_images.clear();
  m_images.reserve(initial > 0 ? static_cast<size_t>(initial) : 0);
  m_cx = cx;
  m_cy = cy;
  m_masked = (flags & ILC_MASK) != 0;
  m_created = true;
  return TRUE;
}

BOOL CImageList::DeleteImageList() {
  if (!m_created) return FALSE;
  m_images.clear();
  m_created = false;
  return TRUE;
}

int CImageList::Add(const wxBitmap& strip, COLORREF maskColour) {
  if (!m_created || !strip.IsOk() || strip.GetHeight() < m_cy || strip.GetWidth() < m_cx) return -1;
  wxImage image = strip.ConvertToImage();
  if (!image.HasAlpha()) image.InitAlpha();
  if (m_masked) {
    const unsigned char r = GetRValue(maskColour), g = GetGValue(maskColour), b = GetBValue(maskColour);
    for (int y = 0; y < image.GetHeight(); ++y) {
      for (int x = 0; x < image.GetWidth(); ++x) {
        if (image.GetRed(x, y) == r && image.GetGreen(x, y) == g && image.GetBlue(x, y) == b) image.SetAlpha(x, y, 0);
      }
    }
  }
  int first = GetImageCount();
  for (int left = 0; left + m_cx <= image.GetWidth(); left += m_cx) {
    m_images.emplace_back(image.GetSubImage(wxRect(left, 0, m_cx, m_cy)));
  }
  return first;
}

BOOL CImageList::GetIconSize(int& cx, int& cy) const {
  if (!m_created) return FALSE;
  cx = m_cx;
  cy = m_cy;
  return TRUE;
}

BOOL CImageList::Draw(wxDC& dc, int image, POINT pt, UINT) const {
  if (image < 0 || image >= GetImageCount()) return FALSE;
  dc.DrawBitmap(m_images[static_cast<size_t>(image)], pt.x, pt.y, true);
  return TRUE;
}

wxBitmap CImageList::GetImage(int image) const {
  if (image < 0 || image >= GetImageCount()) return wxBitmap();
  return m_images[static_cast<size_t>(image)];
}

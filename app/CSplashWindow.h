#pragma once
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/region.h>

#include "platform/core/WinTypes.h"

class wxFrame;
class wxWindow;

// A product picture shown for a moment while the program starts: a borderless,
// top-most window without a task-bar entry, cut to the picture's shape, faded in
// and out where the display can blend windows. The object deletes itself once its
// window is gone, so it is made with new and left alone.
class CSplashWindow {
 public:
  enum Style : DWORD {
    SPLASH_FADE_IN = 0x01,
    SPLASH_FADE_OUT = 0x02,
    SPLASH_SHADOW = 0x04,
    SPLASH_CENTER_SCREEN = 0x08,
    SPLASH_CENTER_PARENT = 0x10,
    SPLASH_HIDE_ON_CLICK = 0x20,
  };

  CSplashWindow();
  CSplashWindow(const CSplashWindow&) = delete;
  CSplashWindow& operator=(const CSplashWindow&) = delete;

  BOOL Create(wxWindow* parent, const std::u16string& text, int timeoutMs, DWORD style);
  // Takes the picture, places the window and cuts it to the picture's shape; -1 in
  // any colour part means no cut.
  BOOL SetBitmap(UINT resourceId, int red, int green, int blue);
  BOOL SetBitmap(const wxBitmap& picture, int red, int green, int blue);
  void Show();
  // Hides and destroys the window, which then deletes this object.
  void Hide();

  // The shape of a picture: one rectangle, one pixel high, per run of pixels in a
  // row whose colour is not the transparent one.
  static std::vector<wxRect> BuildRegionRects(const wxImage& picture, COLORREF transparent);
  static wxRegion BuildRegionFromBitmap(const wxImage& picture, COLORREF transparent);

  wxFrame* GetWindow() const;

  bool m_bCanBlend = false;  // whether the display can fade windows
  wxWindow* m_pParentWnd = nullptr;
  wxBitmap m_bitmap;
  wxFont m_fontSplashText;
  wxRegion m_hRegion;
  DWORD m_dwStyle = 0;
  int m_nTimeout = 2000;
  std::u16string m_strText;
  wxRect m_rcText;
  UINT m_nTextFormat = 21;  // centred both ways on one line
  COLORREF m_crText = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nLeft = 0;
  int m_nTop = 0;

 private:
  class Window;
  friend class Window;
  ~CSplashWindow();

  void OnTimer();
  void OnFadeStep();
  void PaintSplash(wxDC& dc);
  void FinishHide();

  void StartDisplayTimer();

  Window* m_pWindow = nullptr;
  bool m_bHiding = false;
  int m_nFadeStep = 0;  // >0 fading in, <0 fading out, 0 not fading
};

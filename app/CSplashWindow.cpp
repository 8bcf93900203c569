#include "app/CSplashWindow.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/timer.h>

#include "app/ResourceImages.h"
#include "platform/core/WideText.h"

namespace {

constexpr int kFadeInMs = 500;
constexpr int kFadeOutMs = 200;
constexpr int kFadeStepMs = 20;
constexpr int kFadeInSteps = kFadeInMs / kFadeStepMs;
constexpr int kFadeOutSteps = kFadeOutMs / kFadeStepMs;

// Text format bits of the splash text.
constexpr UINT DT_CENTER = 0x01;
constexpr UINT DT_RIGHT = 0x02;
constexpr UINT DT_VCENTER = 0x04;
constexpr UINT DT_BOTTOM = 0x08;

int TextAlignment(UINT format) {
  int horizontal = (format & DT_CENTER) ? wxALIGN_CENTER_HORIZONTAL : (format & DT_RIGHT) ? wxALIGN_RIGHT : wxALIGN_LEFT;
  int vertical = (format & DT_VCENTER) ? wxALIGN_CENTER_VERTICAL : (format & DT_BOTTOM) ? wxALIGN_BOTTOM : wxALIGN_TOP;
  return horizontal | vertical;
}

}  // namespace

// The splash's window. It lives as long as it is on the screen and takes the
// splash object with it when it goes.
class CSplashWindow::Window : public wxFrame {
 public:
  enum { DisplayTimer = 1, FadeTimer = 2 };

  Window(CSplashWindow& owner, wxWindow* parent)
      : wxFrame(parent, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(1, 1),
                wxFRAME_SHAPED | wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW),
        m_owner(owner) {
    // The picture covers the whole window: nothing is erased.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(this);
      m_owner.PaintSplash(dc);
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_owner.OnTimer(); }, DisplayTimer);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_owner.OnFadeStep(); }, FadeTimer);
    Bind(wxEVT_KEY_DOWN, &Window::OnPress<wxKeyEvent>, this);
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_MIDDLE_DOWN}) Bind(type, &Window::OnPress<wxMouseEvent>, this);
  }

  ~Window() override {
    m_displayTimer.Stop();
    m_fadeTimer.Stop();
    delete &m_owner;
  }

  wxTimer m_displayTimer{this, DisplayTimer};
  wxTimer m_fadeTimer{this, FadeTimer};

 private:
  // A key or button press hides the splash when its style asks for that.
  template <class Event>
  void OnPress(Event& event) {
    if (m_owner.m_dwStyle & SPLASH_HIDE_ON_CLICK) {
      m_owner.Hide();
    } else {
      event.Skip();
    }
  }

  CSplashWindow& m_owner;
};

CSplashWindow::CSplashWindow() : m_fontSplashText(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)) {}

CSplashWindow::~CSplashWindow() = default;

wxFrame* CSplashWindow::GetWindow() const { return m_pWindow; }

BOOL CSplashWindow::Create(wxWindow* parent, const std::u16string& text, int timeoutMs, DWORD style) {
  m_pParentWnd = parent;
  m_strText = text;
  m_nTimeout = timeoutMs;
  m_dwStyle = style;
  // No window class to register here, and no drop shadow to ask for: the window
  // has none on this platform.
  m_pWindow = new Window(*this, parent);
  m_bCanBlend = m_pWindow->CanSetTransparent();
  return TRUE;
}

BOOL CSplashWindow::SetBitmap(UINT resourceId, int red, int green, int blue) {
  return SetBitmap(LoadBitmapResource(resourceId), red, green, blue);
}

BOOL CSplashWindow::SetBitmap(const wxBitmap& picture, int red, int green, int blue) {
  m_bitmap = picture;
  if (!m_bitmap.IsOk()) return FALSE;
  m_nWidth = m_bitmap.GetWidth();
  m_nHeight = m_bitmap.GetHeight();
  m_rcText = wxRect(0, 0, m_nWidth, m_nHeight);

  if (m_dwStyle & SPLASH_CENTER_SCREEN) {
    wxSize screen = wxGetDisplaySize();
    m_nLeft = (screen.x - m_nWidth) / 2;
    m_nTop = (screen.y - m_nHeight) / 2;
  } else if ((m_dwStyle & SPLASH_CENTER_PARENT) && m_pParentWnd) {
    wxRect parent = m_pParentWnd->GetScreenRect();
    m_nLeft = parent.x + (parent.width - m_nWidth) / 2;
    m_nTop = parent.y + (parent.height - m_nHeight) / 2;
  } else {
    m_nLeft = m_nTop = 0;
  }

  if (red != -1 && green != -1 && blue != -1) {
    m_hRegion = BuildRegionFromBitmap(m_bitmap.ConvertToImage(), RGB(red, green, blue));
    if (m_pWindow) {
      m_pWindow->SetSize(m_nLeft, m_nTop, m_nWidth, m_nHeight);
      m_pWindow->SetShape(m_hRegion);
      m_pWindow->Refresh();
    }
  }
  return TRUE;
}

std::vector<wxRect> CSplashWindow::BuildRegionRects(const wxImage& picture, COLORREF transparent) {
  std::vector<wxRect> rects;
  if (!picture.IsOk()) return rects;
  const int width = picture.GetWidth();
  const unsigned char* rgb = picture.GetData();
  auto isShape = [&](int x, int y) {
    const unsigned char* p = rgb + (static_cast<size_t>(y) * width + x) * 3;
    return p[0] != GetRValue(transparent) || p[1] != GetGValue(transparent) || p[2] != GetBValue(transparent);
  };
  for (int y = picture.GetHeight() - 1; y >= 0; --y) {
    int x = 0;
    while (x < width) {
      while (x < width && !isShape(x, y)) ++x;
      int start = x;
      while (x < width && isShape(x, y)) ++x;
      if (x > start) rects.emplace_back(start, y, x - start, 1);
    }
  }
  return rects;
}

wxRegion CSplashWindow::BuildRegionFromBitmap(const wxImage& picture, COLORREF transparent) {
  wxRegion region;
  for (const wxRect& run : BuildRegionRects(picture, transparent)) region.Union(run);
  return region;
}

void CSplashWindow::Show() {
  if (!m_pWindow) {
    // Nothing to show, and no window to take this object with it.
    delete this;
    return;
  }
  m_pWindow->SetSize(m_nLeft, m_nTop, m_nWidth, m_nHeight);
  bool fade = (m_dwStyle & SPLASH_FADE_IN) && m_bCanBlend;
  // Blending must be asked for before the window first shows.
  if (fade) m_pWindow->SetTransparent(0);
  m_pWindow->ShowWithoutActivating();
  if (fade) {
    m_nFadeStep = 1;
    m_pWindow->m_fadeTimer.Start(kFadeStepMs);
  } else {
    StartDisplayTimer();
  }
}

void CSplashWindow::StartDisplayTimer() {
  if (m_nTimeout != 0) m_pWindow->m_displayTimer.StartOnce(m_nTimeout);
}

void CSplashWindow::Hide() {
  if (!m_pWindow || m_bHiding) return;
  m_bHiding = true;
  m_pWindow->m_displayTimer.Stop();
  if ((m_dwStyle & SPLASH_FADE_OUT) && m_bCanBlend && m_pWindow->IsShown()) {
    m_nFadeStep = -1;
    m_pWindow->m_fadeTimer.Start(kFadeStepMs);
  } else {
    FinishHide();
  }
}

void CSplashWindow::OnTimer() {
  m_pWindow->m_displayTimer.Stop();
  Hide();
}

void CSplashWindow::OnFadeStep() {
  if (m_nFadeStep > 0) {
    int step = m_nFadeStep++;
    m_pWindow->SetTransparent(static_cast<wxByte>(std::min(255, 255 * step / kFadeInSteps)));
    if (step >= kFadeInSteps) {
      m_nFadeStep = 0;
      m_pWindow->m_fadeTimer.Stop();
      StartDisplayTimer();
    }
  } else if (m_nFadeStep < 0) {
    int step = -m_nFadeStep--;
    m_pWindow->SetTransparent(static_cast<wxByte>(std::max(0, 255 - 255 * step / kFadeOutSteps)));
    if (step >= kFadeOutSteps) {
      m_nFadeStep = 0;
      FinishHide();
    }
  }
}

void CSplashWindow::FinishHide() {
  m_pWindow->m_fadeTimer.Stop();
  m_pWindow->Hide();
  // The window's end deletes this object.
  m_pWindow->Destroy();
}

void CSplashWindow::PaintSplash(wxDC& dc) {
  if (m_bitmap.IsOk()) dc.DrawBitmap(m_bitmap, 0, 0, false);
  if (m_strText.empty()) return;
  dc.SetFont(m_fontSplashText);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetTextForeground(wxColour(GetRValue(m_crText), GetGValue(m_crText), GetBValue(m_crText)));
  dc.DrawLabel(wxString::FromUTF8(text::ToUtf8(m_strText)), m_rcText, TextAlignment(m_nTextFormat));
}

#pragma once
#include "platform/ui/VisualStyles.h"

// The visual-styles library, loaded at run time so that the tree also works where
// it is missing: each function is found by name on its first call and kept for
// the process; a missing library or function gives a fallback that draws nothing
// (no theme, E_FAIL, themes inactive), which makes the callers draw classically.
class CThemeLibrary {
 public:
  CThemeLibrary();
  ~CThemeLibrary();
  CThemeLibrary(const CThemeLibrary&) = delete;
  CThemeLibrary& operator=(const CThemeLibrary&) = delete;

  HTHEME OpenThemeData(HWND window, const char16_t* classList);
  HRESULT CloseThemeData(HTHEME theme);
  HRESULT DrawThemeBackground(HTHEME theme, wxDC* dc, int part, int state, const RECT* rect, const RECT* clip);
  HRESULT DrawThemeEdge(HTHEME theme, wxDC* dc, int part, int state, const RECT* rect, UINT edge, UINT flags,
                        RECT* contentRect);
  BOOL IsThemeActive();
  BOOL IsAppThemed();

  HMODULE m_hThemeDll = nullptr;
};

extern CThemeLibrary g_ThemeLibrary;

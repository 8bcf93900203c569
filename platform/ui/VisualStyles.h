#pragma once
// The desktop's themed drawing of standard controls, offered the way a
// visual-styles library is: a module loaded by name whose functions are found by
// name, so that a caller can fall back to classic drawing where it is missing.
// The module draws what the program's controls need: the button class's check box.
#include <string_view>

#include "platform/ui/WindowMessages.h"

class wxDC;

using HMODULE = const void*;
using HTHEME = void*;

constexpr int BP_CHECKBOX = 3;

// Check-box states of the button class (part BP_CHECKBOX).
constexpr int CBS_UNCHECKEDNORMAL = 1;
constexpr int CBS_UNCHECKEDHOT = 2;
constexpr int CBS_UNCHECKEDPRESSED = 3;
constexpr int CBS_UNCHECKEDDISABLED = 4;
constexpr int CBS_CHECKEDNORMAL = 5;
constexpr int CBS_MIXEDNORMAL = 9;
constexpr int CBS_MIXEDDISABLED = 12;

using PFN_OpenThemeData = HTHEME (*)(HWND window, const char16_t* classList);
using PFN_CloseThemeData = HRESULT (*)(HTHEME theme);
using PFN_DrawThemeBackground = HRESULT (*)(HTHEME theme, wxDC* dc, int part, int state, const RECT* rect,
                                            const RECT* clip);
using PFN_DrawThemeEdge = HRESULT (*)(HTHEME theme, wxDC* dc, int part, int state, const RECT* rect, UINT edge,
                                      UINT flags, RECT* contentRect);
using PFN_IsThemeActive = BOOL (*)();
using PFN_IsAppThemed = BOOL (*)();

class VisualStyles {
 public:
  // The module for the visual-styles library's name ("UxTheme.dll", any case);
  // null for any other name.
  static HMODULE LoadLibrary(std::u16string_view name);
  static void FreeLibrary(HMODULE module);
  // The function of that name in the module, or null.
  static void* GetProcAddress(HMODULE module, const char* name);

  // The desktop's switch for themed controls (on by default). Themes are active
  // when it is on and the toolkit draws with the desktop's native renderer.
  static void SetThemesEnabled(bool enabled);
};

#include "platform/ui/VisualStyles.h"

#include <atomic>
#include <cstring>

#include <wx/dc.h>
#include <wx/renderer.h>

#include "platform/core/WideText.h"

namespace {

std::atomic<bool> g_themesEnabled{true};
const char g_module = 0;  // the module's identity; its address is the handle

// The one theme class there is.
struct ButtonTheme {};
ButtonTheme g_buttonTheme;

HTHEME OpenThemeData(HWND, const char16_t* classList) {
  if (!classList) return nullptr;
  return text::ToUpperAscii(classList) == u"BUTTON" ? &g_buttonTheme : nullptr;
}

HRESULT CloseThemeData(HTHEME theme) { return theme == &g_buttonTheme ? S_OK : E_FAIL; }

int CheckBoxFlags(int state) {
  if (state < CBS_UNCHECKEDNORMAL || state > CBS_MIXEDDISABLED) return -1;
  int look = (state - 1) / 4;  // unchecked, checked, mixed
  int kind = (state - 1) % 4;  // normal, hot, pressed, disabled
  int flags = 0;
  if (look == 1) flags = wxCONTROL_CHECKED;
  if (look == 2) flags = wxCONTROL_UNDETERMINED;
  if (kind == 1) flags |= wxCONTROL_CURRENT;
  if (kind == 2) flags |= wxCONTROL_PRESSED;
  if (kind == 3) flags |= wxCONTROL_DISABLED;
  return flags;
}

HRESULT DrawThemeBackground(HTHEME theme, wxDC* dc, int part, int state, const RECT* rect, const RECT* clip) {
  int flags = CheckBoxFlags(state);
  if (theme != &g_buttonTheme || !dc || !rect || part != BP_CHECKBOX || flags < 0) return E_FAIL;
  // The desktop's box casts a shadow below itself; the drawing stays inside rect, as callers expect.
  wxRect area(rect->left, rect->top, rect->Width(), rect->Height());
  if (clip) area.Intersect(wxRect(clip->left, clip->top, clip->Width(), clip->Height()));
  if (area.IsEmpty()) return S_OK;
  wxDCClipper clipper(*dc, area);
  wxRendererNative::Get().DrawCheckBox(nullptr, *dc, wxRect(rect->left, rect->top, rect->Width(), rect->Height()),
                                       flags);
  return S_OK;
}

// The desktop's check box carries its own edge; there is nothing to add.
HRESULT DrawThemeEdge(HTHEME theme, wxDC* dc, int part, int, const RECT* rect, UINT, UINT, RECT* contentRect) {
  if (theme != &g_buttonTheme || !dc || !rect || part != BP_CHECKBOX) return E_FAIL;
  if (contentRect) *contentRect = *rect;
  return S_OK;
}

BOOL IsThemeActive() {
  return g_themesEnabled && &wxRendererNative::Get() != &wxRendererNative::GetGeneric() ? TRUE : FALSE;
}

BOOL IsAppThemed() { return TRUE; }

struct Export {
  const char* name;
  void* function;
};

const Export kExports[] = {
    {"OpenThemeData", reinterpret_cast<void*>(&OpenThemeData)},
    {"CloseThemeData", reinterpret_cast<void*>(&CloseThemeData)},
    {"DrawThemeBackground", reinterpret_cast<void*>(&DrawThemeBackground)},
    {"DrawThemeEdge", reinterpret_cast<void*>(&DrawThemeEdge)},
    {"IsThemeActive", reinterpret_cast<void*>(&IsThemeActive)},
    {"IsAppThemed", reinterpret_cast<void*>(&IsAppThemed)},
};

}  // namespace

HMODULE VisualStyles::LoadLibrary(std::u16string_view name) {
  return text::ToUpperAscii(name) == u"UXTHEME.DLL" ? &g_module : nullptr;
}

void VisualStyles::FreeLibrary(HMODULE) {}

void* VisualStyles::GetProcAddress(HMODULE module, const char* name) {
  if (module != &g_module || !name) return nullptr;
  for (const Export& e : kExports) {
    if (std::strcmp(e.name, name) == 0) return e.function;
  }
  return nullptr;
}

void VisualStyles::SetThemesEnabled(bool enabled) { g_themesEnabled = enabled; }

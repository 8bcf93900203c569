/*
 * Calls the visual-styles functions through pointers found at run time. Each method asks Resolve
 * for its slot; the first call looks the name up in the module the constructor loaded and stores
 * either the function found or a fallback that reports no theme or failure. Later calls reuse the
 * stored pointer. The slots are shared by every instance, so the first lookup decides for the
 * whole process.
 */
#include "treectrl/CThemeLibrary.h"

#include <atomic>

namespace {

// Fallbacks used when the library or the name is missing; none of them draws anything.
HTHEME NoTheme(HWND, const char16_t*) { return nullptr; }
HRESULT CannotClose(HTHEME) { return E_FAIL; }
HRESULT CannotDrawBackground(HTHEME, wxDC*, int, int, const RECT*, const RECT*) { return E_FAIL; }
HRESULT CannotDrawEdge(HTHEME, wxDC*, int, int, const RECT*, UINT, UINT, RECT*) { return E_FAIL; }
BOOL NotActive() { return FALSE; }

// One slot per function for the whole process, empty until the first call.
std::atomic<PFN_OpenThemeData> g_openThemeData{nullptr};
std::atomic<PFN_CloseThemeData> g_closeThemeData{nullptr};
std::atomic<PFN_DrawThemeBackground> g_drawThemeBackground{nullptr};
std::atomic<PFN_DrawThemeEdge> g_drawThemeEdge{nullptr};
std::atomic<PFN_IsThemeActive> g_isThemeActive{nullptr};
std::atomic<PFN_IsAppThemed> g_isAppThemed{nullptr};

template <class Fn>
Fn Resolve(std::atomic<Fn>& slot, HMODULE module, const char* name, Fn fallback) {
  Fn fn = slot.load();
  if (!fn) {
    // With no module loaded, the fallback is stored at once.
    void* found = module ? VisualStyles::GetProcAddress(module, name) : nullptr;
    fn = found ? reinterpret_cast<Fn>(found) : fallback;
    // Concurrent first calls may each look the name up; each stores its pointer, and the later
    // store wins.
    slot.store(fn);
  }
  return fn;
}

}  // namespace

CThemeLibrary::CThemeLibrary() : m_hThemeDll(VisualStyles::LoadLibrary(u"UxTheme.dll")) {}

CThemeLibrary::~CThemeLibrary() {
  if (m_hThemeDll) VisualStyles::FreeLibrary(m_hThemeDll);
  m_hThemeDll = nullptr;
}

HTHEME CThemeLibrary::OpenThemeData(HWND window, const char16_t* classList) {
  return Resolve(g_openThemeData, m_hThemeDll, "OpenThemeData", &NoTheme)(window, classList);
}

HRESULT CThemeLibrary::CloseThemeData(HTHEME theme) {
  return Resolve(g_closeThemeData, m_hThemeDll, "CloseThemeData", &CannotClose)(theme);
}

HRESULT CThemeLibrary::DrawThemeBackground(HTHEME theme, wxDC* dc, int part, int state, const RECT* rect,
                                           const RECT* clip) {
  return Resolve(g_drawThemeBackground, m_hThemeDll, "DrawThemeBackground", &CannotDrawBackground)(
      theme, dc, part, state, rect, clip);
}

HRESULT CThemeLibrary::DrawThemeEdge(HTHEME theme, wxDC* dc, int part, int state, const RECT* rect, UINT edge,
                                     UINT flags, RECT* contentRect) {
  return Resolve(g_drawThemeEdge, m_hThemeDll, "DrawThemeEdge", &CannotDrawEdge)(theme, dc, part, state, rect, edge,
                                                                                flags, contentRect);
}

BOOL CThemeLibrary::IsThemeActive() { return Resolve(g_isThemeActive, m_hThemeDll, "IsThemeActive", &NotActive)(); }

BOOL CThemeLibrary::IsAppThemed() { return Resolve(g_isAppThemed, m_hThemeDll, "IsAppThemed", &NotActive)(); }

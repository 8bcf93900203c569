#include "platform/ui/WxWindowMap.h"

#include <mutex>
#include <unordered_map>

#include <wx/app.h>
#include <wx/window.h>

namespace {

std::mutex g_mutex;
std::unordered_map<HWND, wxWindow*> g_windows;
std::unordered_map<const wxWindow*, HWND> g_handles;

}  // namespace

void WxWindowMap::Attach(HWND hwnd, wxWindow* window) {
  if (!hwnd || !window) return;
  std::lock_guard lock(g_mutex);
  g_windows[hwnd] = window;
  g_handles[window] = hwnd;
}

void WxWindowMap::Detach(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  auto it = g_windows.find(hwnd);
  if (it == g_windows.end()) return;
  g_handles.erase(it->second);
  g_windows.erase(it);
}

wxWindow* WxWindowMap::Window(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  auto it = g_windows.find(hwnd);
  return it == g_windows.end() ? nullptr : it->second;
}

HWND WxWindowMap::Handle(const wxWindow* window) {
  std::lock_guard lock(g_mutex);
  auto it = g_handles.find(window);
  return it == g_handles.end() ? nullptr : it->second;
}

HWND WxWindowMap::MainWindow() {
  if (!wxTheApp) return nullptr;
  return Handle(wxTheApp->GetTopWindow());
}

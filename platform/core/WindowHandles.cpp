#include "platform/core/WindowHandles.h"

#include <mutex>
#include <unordered_map>

namespace {

struct Entry {
  MessageTarget* target;
  MessageDispatcher* dispatcher;
};

std::mutex g_mutex;
std::unordered_map<uintptr_t, Entry> g_windows;
uintptr_t g_nextId = 0x10000;

bool Lookup(HWND hwnd, Entry& out) {
  std::lock_guard lock(g_mutex);
  auto it = g_windows.find(reinterpret_cast<uintptr_t>(hwnd));
  if (it == g_windows.end()) return false;
  out = it->second;
  return true;
}

}  // namespace

HWND CreateWindowHandle(MessageTarget* target, MessageDispatcher* dispatcher) {
  std::lock_guard lock(g_mutex);
  uintptr_t id = g_nextId;
  g_nextId += 0x10;  // handles are never reused
  g_windows[id] = Entry{target, dispatcher};
  return reinterpret_cast<HWND>(id);
}

void DestroyWindowHandle(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  g_windows.erase(reinterpret_cast<uintptr_t>(hwnd));
}

bool IsWindow(HWND hwnd) {
  Entry e;
  return hwnd && Lookup(hwnd, e);
}

bool CallOnWindowThread(HWND hwnd, const std::function<void()>& fn) {
  Entry e;
  if (!hwnd || !Lookup(hwnd, e)) return false;
  if (!e.dispatcher || e.dispatcher->IsOwnerThread()) {
    fn();
    return true;
  }
  bool delivered = false;
  e.dispatcher->Call([&] {
    // The window may have gone while the call waited.
    Entry now;
    if (!Lookup(hwnd, now)) return;
    delivered = true;
    fn();
  });
  return delivered;
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  CallOnWindowThread(hwnd, [&] {
    Entry e;
    if (Lookup(hwnd, e)) result = e.target->OnMessage(message, wParam, lParam);
  });
  return result;
}

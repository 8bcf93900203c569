#include "platform/ui/WxDispatcher.h"

#include <atomic>

#include <wx/app.h>

namespace {
std::atomic<WxDispatcher*> g_instance{nullptr};
}

WxDispatcher::WxDispatcher() : m_owner(std::this_thread::get_id()) {
  WxDispatcher* none = nullptr;
  g_instance.compare_exchange_strong(none, this);
}

WxDispatcher::~WxDispatcher() {
  WxDispatcher* self = this;
  g_instance.compare_exchange_strong(self, nullptr);
}

WxDispatcher* WxDispatcher::Instance() { return g_instance.load(); }

bool WxDispatcher::IsOwnerThread() const { return std::this_thread::get_id() == m_owner; }

void WxDispatcher::Call(const std::function<void()>& fn) {
  if (IsOwnerThread()) {
    fn();
    return;
  }
  m_calls.CallAndWait(fn, [this] {
    if (wxTheApp) wxTheApp->CallAfter([this] { m_calls.RunAll(); });
  });
}

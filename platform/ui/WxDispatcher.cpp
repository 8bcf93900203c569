#include "platform/ui/WxDispatcher.h"

#include <atomic>

#include <wx/app.h>
#include <wx/timer.h>

namespace {
std::atomic<WxDispatcher*> g_instance{nullptr};

// How long queued calls may keep the event loop from painting and input at a time.
constexpr auto kCallSlice = std::chrono::milliseconds(10);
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
    if (wxTheApp) wxTheApp->CallAfter([this] { RunQueuedCalls(); });
  });
}

// A worker that sends call after call (a row's cells one by one) refills the queue
// as fast as it is run: after a slice the rest waits for a timer, so that the
// event loop paints and takes input in between.
void WxDispatcher::RunQueuedCalls() {
  if (!m_calls.RunUntil(std::chrono::steady_clock::now() + kCallSlice)) return;
  if (!m_resume) {
    m_resume = std::make_unique<wxTimer>();
    m_resume->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { RunQueuedCalls(); });
  }
  m_resume->StartOnce(1);
}

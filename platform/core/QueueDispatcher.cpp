#include "platform/core/QueueDispatcher.h"

#include <algorithm>

QueueDispatcher::QueueDispatcher() : m_owner(std::this_thread::get_id()) {}

bool QueueDispatcher::IsOwnerThread() const { return std::this_thread::get_id() == m_owner; }

void QueueDispatcher::Call(const std::function<void()>& fn) {
  if (IsOwnerThread()) fn();
  else m_calls.CallAndWait(fn, nullptr);
}

int QueueDispatcher::Pump() { return m_calls.RunAll(); }

bool QueueDispatcher::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    Pump();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return done();
    m_calls.WaitForCall(std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(5)));
  }
}

#include "platform/ui/CoalescedRefresh.h"

#include <wx/app.h>

#include "platform/ui/WxDispatcher.h"

CoalescedRefresh::CoalescedRefresh(int intervalMs, std::function<void()> flush)
    : m_intervalMs(intervalMs), m_flush(std::move(flush)), m_self(std::make_shared<CoalescedRefresh*>(this)) {}

CoalescedRefresh::~CoalescedRefresh() { m_timer.Stop(); }

void CoalescedRefresh::Request() {
  if (m_pending.exchange(true)) return;  // a flush is already on its way
  WxDispatcher* ui = WxDispatcher::Instance();
  if (!ui || ui->IsOwnerThread()) {
    StartTimer();
    return;
  }
  if (!wxTheApp) return;
  std::weak_ptr<CoalescedRefresh*> self = m_self;
  wxTheApp->CallAfter([self] {
    if (auto alive = self.lock()) (*alive)->StartTimer();
  });
}

void CoalescedRefresh::StartTimer() {
  if (m_timer.IsRunning()) return;
  auto since = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_lastFlush);
  if (since.count() >= m_intervalMs) {
    FlushNow();
  } else {
    m_timer.StartOnce(m_intervalMs - static_cast<int>(since.count()));
  }
}

void CoalescedRefresh::FlushNow() {
  m_timer.Stop();
  // Cleared first: a request made while flushing schedules the next flush.
  if (!m_pending.exchange(false)) return;
  m_lastFlush = std::chrono::steady_clock::now();
  m_flush();
}

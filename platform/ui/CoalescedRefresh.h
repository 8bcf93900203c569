#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include <wx/timer.h>

// Lets any thread ask for a control's refresh. The flush runs on the user-interface
// thread at most once per interval: at once when the last flush is older than
// that, otherwise when the interval is over. So a burst of changes reaches the
// screen a few times, and the latest state always does.
class CoalescedRefresh {
 public:
  // Create on the user-interface thread.
  CoalescedRefresh(int intervalMs, std::function<void()> flush);
  ~CoalescedRefresh();
  CoalescedRefresh(const CoalescedRefresh&) = delete;
  CoalescedRefresh& operator=(const CoalescedRefresh&) = delete;

  void Request();
  // User-interface thread: runs a pending flush at once.
  void FlushNow();

 private:
  class Timer : public wxTimer {
   public:
    explicit Timer(CoalescedRefresh& owner) : m_owner(owner) {}
    void Notify() override { m_owner.FlushNow(); }

   private:
    CoalescedRefresh& m_owner;
  };

  void StartTimer();

  int m_intervalMs;
  std::function<void()> m_flush;
  std::atomic<bool> m_pending{false};
  std::chrono::steady_clock::time_point m_lastFlush;
  Timer m_timer{*this};
  // Calls handed to the user-interface thread check it before touching us.
  std::shared_ptr<CoalescedRefresh*> m_self;
};

#include "platform/core/QueueDispatcher.h"

QueueDispatcher::QueueDispatcher() : m_owner(std::this_thread::get_id()) {}

bool QueueDispatcher::IsOwnerThread() const { return std::this_thread::get_id() == m_owner; }

void QueueDispatcher::Call(const std::function<void()>& fn) {
  if (IsOwnerThread()) {
    fn();
    return;
  }
  Job job{fn};
  std::unique_lock lock(m_mutex);
  m_jobs.push_back(&job);
  m_queued.notify_all();
  m_finished.wait(lock, [&] { return job.finished; });
}

int QueueDispatcher::Pump() {
  int ran = 0;
  for (;;) {
    Job* job = nullptr;
    {
      std::lock_guard lock(m_mutex);
      if (m_jobs.empty()) return ran;
      job = m_jobs.front();
      m_jobs.pop_front();
    }
    job->fn();
    ++ran;
    std::lock_guard lock(m_mutex);
    job->finished = true;
    m_finished.notify_all();
  }
}

bool QueueDispatcher::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    Pump();
    if (done()) return true;
    std::unique_lock lock(m_mutex);
    if (!m_queued.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(5)),
                             [&] { return !m_jobs.empty(); }) &&
        std::chrono::steady_clock::now() >= deadline)
      return done();
  }
}

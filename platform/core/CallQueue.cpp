#include "platform/core/CallQueue.h"

void CallQueue::CallAndWait(const std::function<void()>& fn, const std::function<void()>& wake) {
  Job job{&fn};
  std::unique_lock lock(m_mutex);
  bool wasEmpty = m_jobs.empty();
  m_jobs.push_back(&job);
  m_queued.notify_all();
  if (wasEmpty && wake) wake();
  m_finished.wait(lock, [&] { return job.finished; });
}

int CallQueue::RunAll() {
  int ran = 0;
  RunJobs(std::chrono::steady_clock::time_point::max(), ran);
  return ran;
}

bool CallQueue::RunUntil(std::chrono::steady_clock::time_point deadline) {
  int ran = 0;
  return RunJobs(deadline, ran);
}

bool CallQueue::RunJobs(std::chrono::steady_clock::time_point deadline, int& ran) {
  for (;;) {
    Job* job = nullptr;
    {
      std::lock_guard lock(m_mutex);
      if (m_jobs.empty()) return false;
      if (ran > 0 && std::chrono::steady_clock::now() >= deadline) return true;
      job = m_jobs.front();
      m_jobs.pop_front();
    }
    (*job->fn)();
    ++ran;
    std::lock_guard lock(m_mutex);
    job->finished = true;
    m_finished.notify_all();
  }
}

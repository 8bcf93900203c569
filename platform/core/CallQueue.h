#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

// Calls handed from other threads to an owner thread, each waited for by its
// caller. The owner runs them with RunAll; both dispatchers are built on it.
class CallQueue {
 public:
  // Queues fn and waits until the owner has run it. wake is called (under the
  // queue's lock) when the queue was empty, to tell the owner there is work.
  void CallAndWait(const std::function<void()>& fn, const std::function<void()>& wake);
  // Runs every queued call, in order; returns how many ran.
  int RunAll();
  // Runs queued calls in order until none is left or the deadline has passed;
  // true when calls are still queued.
  bool RunUntil(std::chrono::steady_clock::time_point deadline);
  // Waits until a call is queued or the deadline passes; true when one is queued.
  template <class Clock, class Duration>
  bool WaitForCall(const std::chrono::time_point<Clock, Duration>& deadline) {
    std::unique_lock lock(m_mutex);
    return m_queued.wait_until(lock, deadline, [&] { return !m_jobs.empty(); });
  }

 private:
  // Runs calls until none is left or the deadline has passed; counts them in ran.
  bool RunJobs(std::chrono::steady_clock::time_point deadline, int& ran);

  struct Job {
    const std::function<void()>* fn;
    bool finished = false;
  };
  std::mutex m_mutex;
  std::condition_variable m_queued;
  std::condition_variable m_finished;
  std::deque<Job*> m_jobs;
};

#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/core/MessageDispatcher.h"

// A dispatcher owned by the thread that creates it, for code without a toolkit
// event loop (tests, tools): other threads queue their calls and wait; the owner
// runs them in Pump.
class QueueDispatcher : public MessageDispatcher {
 public:
  QueueDispatcher();
  bool IsOwnerThread() const override;
  void Call(const std::function<void()>& fn) override;

  // Runs every queued call; returns how many ran.
  int Pump();
  // Runs queued calls as they come until done() holds or the timeout passes.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

 private:
  struct Job {
    std::function<void()> fn;
    bool finished = false;
  };
  std::thread::id m_owner;
  std::mutex m_mutex;
  std::condition_variable m_queued;
  std::condition_variable m_finished;
  std::deque<Job*> m_jobs;
};

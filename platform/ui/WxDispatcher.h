#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/core/MessageDispatcher.h"

// The user-interface thread of the wxWidgets event loop as the owner of our
// windows: calls from workers are queued, run there in order, and waited for.
class WxDispatcher : public MessageDispatcher {
 public:
  // Must be created on the user-interface thread.
  WxDispatcher();
  ~WxDispatcher() override;

  bool IsOwnerThread() const override;
  void Call(const std::function<void()>& fn) override;

  // The dispatcher of the running program (the one created first), or null.
  static WxDispatcher* Instance();

 private:
  struct Job {
    std::function<void()> fn;
    bool finished = false;
  };
  void RunQueued();

  std::thread::id m_owner;
  std::mutex m_mutex;
  std::condition_variable m_finished;
  std::deque<Job*> m_jobs;
  bool m_runScheduled = false;
};

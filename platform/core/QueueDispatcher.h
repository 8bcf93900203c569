#pragma once
#include <chrono>
#include <thread>

#include "platform/core/CallQueue.h"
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
  std::thread::id m_owner;
  CallQueue m_calls;
};

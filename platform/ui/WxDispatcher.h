#pragma once
#include <memory>
#include <thread>

#include "platform/core/CallQueue.h"
#include "platform/core/MessageDispatcher.h"

// The user-interface thread of the wxWidgets event loop as the owner of our
// windows: calls from workers are queued, run there in order, and waited for.
class wxTimer;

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
  void RunQueuedCalls();

  std::thread::id m_owner;
  CallQueue m_calls;
  std::unique_ptr<wxTimer> m_resume;  // made on first use, when the toolkit runs
};

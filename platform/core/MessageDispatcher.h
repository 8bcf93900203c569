#pragma once
#include <functional>

// The thread that owns a set of windows. Call runs a function on that thread and
// returns when it has run: at once when called there, otherwise by handing it over
// and waiting.
class MessageDispatcher {
 public:
  virtual ~MessageDispatcher() = default;
  virtual bool IsOwnerThread() const = 0;
  virtual void Call(const std::function<void()>& fn) = 0;
};

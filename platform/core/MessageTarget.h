#pragma once
#include "platform/core/WinTypes.h"

// Something a window handle can name: it receives the messages sent to the handle.
class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

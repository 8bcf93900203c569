#pragma once
#include "platform/core/MessageBoxService.h"

// Real message boxes, shown modally by the user-interface thread; a worker that
// asks waits for the answer. The owner handle names the box's parent window.
class WxMessageBoxes : public MessageBoxService {
 public:
  int Show(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) override;
};

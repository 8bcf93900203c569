#pragma once
#include "platform/core/ShellService.h"

// The desktop's "open": hands a web address or document to the default browser.
class WxShell : public ShellService {
 public:
  bool Open(const std::u16string& target) override;
};

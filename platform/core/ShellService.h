#pragma once
#include <string>

#include "platform/core/WinTypes.h"

// The desktop's "open" verb: opens a web address or a document with its program.
class ShellService {
 public:
  virtual ~ShellService() = default;
  virtual bool Open(const std::u16string& target) = 0;

  static ShellService& Current();
  static void Install(ShellService* service);  // null restores the default, which does nothing
};

// As the shell call the program's commands make; only the "open" verb is known.
bool ShellExecuteW(HWND owner, const std::u16string& verb, const std::u16string& target);

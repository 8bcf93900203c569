#pragma once
#include <string>

#include "platform/core/WinTypes.h"

// What the engine's writers ask of the tree: disable it while they run, and read a
// relationship item's text.
class MdbHostTree {
 public:
  virtual ~MdbHostTree() = default;
  virtual BOOL EnableWindow(BOOL enable) = 0;
  virtual std::u16string GetItemText(HTREEITEM item) = 0;
};

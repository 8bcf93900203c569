#pragma once
#include <string>

// What the engine's writers ask of the log list: append a line at the end.
class MdbHostLogList {
 public:
  virtual ~MdbHostLogList() = default;
  virtual int GetItemCount() = 0;
  virtual int InsertItem(int index, const std::u16string& text) = 0;
};

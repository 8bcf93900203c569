#pragma once
// The log list without a window: its lines in order.
#include <string>
#include <vector>

#include "engine/MdbHostLogList.h"

class HeadlessLog : public MdbHostLogList {
 public:
  int GetItemCount() override { return static_cast<int>(lines.size()); }
  int InsertItem(int index, const std::u16string& text) override {
    if (index < 0 || index > GetItemCount()) index = GetItemCount();
    lines.insert(lines.begin() + index, text);
    return index;
  }

  std::vector<std::u16string> lines;
};

#pragma once
// A tree and a log list for the engines' host in tests: they record what the
// writers do with them and give relationship items the texts a test sets.
#include <map>
#include <string>
#include <vector>

#include "engine/MdbHostLogList.h"
#include "engine/MdbHostTree.h"

class RecordingTree : public MdbHostTree {
 public:
  BOOL EnableWindow(BOOL enable) override {
    enableCalls.push_back(enable);
    return TRUE;
  }
  std::u16string GetItemText(HTREEITEM item) override { return texts[item]; }

  std::vector<BOOL> enableCalls;
  std::map<HTREEITEM, std::u16string> texts;
};

class RecordingLog : public MdbHostLogList {
 public:
  int GetItemCount() override { return static_cast<int>(lines.size()); }
  int InsertItem(int index, const std::u16string& text) override {
    lines.insert(lines.begin() + index, text);
    return index;
  }

  std::vector<std::u16string> lines;
};

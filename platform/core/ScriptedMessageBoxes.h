#pragma once
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/MessageBoxService.h"

// Message boxes for tests: records every box and answers from a script.
class ScriptedMessageBoxes : public MessageBoxService {
 public:
  struct Shown {
    HWND owner;
    std::u16string text;
    std::u16string caption;
    UINT type;
  };

  // Answers taken in order; when none is left, Yes/No boxes get m_defaultYesNo.
  void Answer(int result);
  int Show(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) override;
  std::vector<Shown> Boxes() const;
  std::vector<std::u16string> Texts() const;
  void Clear();

  int m_defaultYesNo = IDYES;

 private:
  mutable std::mutex m_mutex;
  std::deque<int> m_answers;
  std::vector<Shown> m_shown;
};

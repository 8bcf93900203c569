#include "platform/core/ScriptedMessageBoxes.h"

void ScriptedMessageBoxes::Answer(int result) {
  std::lock_guard lock(m_mutex);
  m_answers.push_back(result);
}

int ScriptedMessageBoxes::Show(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) {
  std::lock_guard lock(m_mutex);
  m_shown.push_back({owner, text, caption, type});
  if (!m_answers.empty()) {
    int r = m_answers.front();
    m_answers.pop_front();
    return r;
  }
  return (type & 0x0F) == MB_YESNO ? m_defaultYesNo : IDOK;
}

std::vector<ScriptedMessageBoxes::Shown> ScriptedMessageBoxes::Boxes() const {
  std::lock_guard lock(m_mutex);
  return m_shown;
}

std::vector<std::u16string> ScriptedMessageBoxes::Texts() const {
  std::lock_guard lock(m_mutex);
  std::vector<std::u16string> out;
  for (const auto& s : m_shown) out.push_back(s.text);
  return out;
}

void ScriptedMessageBoxes::Clear() {
  std::lock_guard lock(m_mutex);
  m_shown.clear();
  m_answers.clear();
}

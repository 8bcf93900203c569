#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/ShellService.h"

// The shell for tests: records what was opened.
class ScriptedShell : public ShellService {
 public:
  bool Open(const std::u16string& target) override {
    std::lock_guard lock(m_mutex);
    m_opened.push_back(target);
    return true;
  }
  std::vector<std::u16string> Opened() const {
    std::lock_guard lock(m_mutex);
    return m_opened;
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<std::u16string> m_opened;
};

#pragma once
#include <string>

#include "platform/core/WinTypes.h"
#include "platform/ui/NamedMutex.h"

// Keeps a second copy of the program from starting: the first copy holds a named
// mutex from its construction to the end of the process.
class CSingleInstanceGuard {
 public:
  explicit CSingleInstanceGuard(const std::u16string& mutexName);
  ~CSingleInstanceGuard();
  CSingleInstanceGuard(const CSingleInstanceGuard&) = delete;
  CSingleInstanceGuard& operator=(const CSingleInstanceGuard&) = delete;

  bool IsAlreadyRunning() const { return m_dwLastError == ERROR_ALREADY_EXISTS; }

  DWORD m_dwLastError = 0;
  NamedMutex* m_hMutex = nullptr;
};

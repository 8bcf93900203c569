#pragma once
#include <string>

#include "platform/core/WinTypes.h"

constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;

// A mutex named across processes, held from creation until it is closed or the
// process ends. It is a lock on a file in the system's temporary folder, so a
// process that is killed leaves nothing blocking. A name in the "Global\" space
// is seen by every user of the machine.
class NamedMutex {
 public:
  // Opens the mutex of that name. lastError is 0 for a new mutex,
  // ERROR_ALREADY_EXISTS when a holder exists (this mutex is then returned without
  // holding it), and another code, with null, when it cannot be made at all.
  static NamedMutex* Create(const std::u16string& name, DWORD& lastError);
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Where the lock of a name lives: one file in the temporary folder, named after
  // the name with everything but its last path component cut away.
  static std::string LockFilePath(const std::u16string& name);

 private:
  explicit NamedMutex(int fd) : m_fd(fd) {}
  int m_fd;
};

#include "platform/ui/NamedMutex.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/WideText.h"
#include "platform/ui/PathComponent.h"

namespace {

constexpr char16_t kGlobalPrefix[] = u"Global\\";
constexpr char16_t kLocalPrefix[] = u"Local\\";

// Every user must be able to open the file to take the lock: the mode is set past
// the umask.
constexpr mode_t kLockFileMode = 0644;

bool StartsWith(const std::u16string& s, std::u16string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

std::string TemporaryFolder(bool machineWide) {
  if (!machineWide) {
    const char* tmp = std::getenv("TMPDIR");
    if (tmp && *tmp) return tmp;
  }
  return P_tmpdir;
}

int OpenLockFile(const std::string& path) {
  // Open an existing file without O_CREAT first: the kernel refuses O_CREAT on
  // another user's file in a sticky folder such as /tmp.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0 || errno != ENOENT) return fd;
  fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kLockFileMode);
  if (fd >= 0) fchmod(fd, kLockFileMode);
  return fd;
}

}  // namespace

std::string NamedMutex::LockFilePath(const std::u16string& name) {
  bool machineWide = StartsWith(name, kGlobalPrefix);
  std::u16string rest = name;
  if (machineWide) {
    rest.erase(0, std::char_traits<char16_t>::length(kGlobalPrefix));
  } else if (StartsWith(name, kLocalPrefix)) {
    rest.erase(0, std::char_traits<char16_t>::length(kLocalPrefix));
  }
  return TemporaryFolder(machineWide) + "/" + text::ToUtf8(OnePathComponent(rest)) + ".lock";
}

NamedMutex* NamedMutex::Create(const std::u16string& name, DWORD& lastError) {
  int fd = OpenLockFile(LockFilePath(name));
  if (fd < 0) {
    lastError = errno == EACCES || errno == EPERM ? ERROR_ACCESS_DENIED : static_cast<DWORD>(errno);
    return nullptr;
  }
  // The kernel drops the lock with the last descriptor, even when the holder is
  // killed. O_CLOEXEC keeps programs we start from inheriting it.
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    lastError = 0;
  } else if (errno == EWOULDBLOCK) {
    lastError = ERROR_ALREADY_EXISTS;
  } else {
    lastError = static_cast<DWORD>(errno);
    close(fd);
    return nullptr;
  }
  return new NamedMutex(fd);
}

NamedMutex::~NamedMutex() { close(m_fd); }

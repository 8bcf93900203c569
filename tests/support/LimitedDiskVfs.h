#pragma once
// A disk that runs out of room, for tests of a save that cannot finish: an SQLite
// file system over the system's own that refuses every write reaching past `limit`
// bytes of a file, with the result SQLite's own file system gives for a full disk
// (SQLITE_FULL) or for a write the system refused (SQLITE_IOERR_WRITE). While it
// lives it is SQLite's default, so the code under test opens its databases on it
// as it would on any disk.
#include <sqlite3.h>

#include <cstdint>

class LimitedDiskVfs {
 public:
  explicit LimitedDiskVfs(int64_t limit, int failure = SQLITE_FULL);
  ~LimitedDiskVfs();
  LimitedDiskVfs(const LimitedDiskVfs&) = delete;
  LimitedDiskVfs& operator=(const LimitedDiskVfs&) = delete;

  // Writes refused so far.
  int64_t Refusals() const { return m_refusals; }
  // The file system that does the work.
  sqlite3_vfs* system() const { return m_system; }

 private:
  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags);
  static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset);

  sqlite3_vfs* m_system = nullptr;  // the default before this one
  sqlite3_vfs m_vfs{};
  int64_t m_limit;
  int m_failure;
  int64_t m_refusals = 0;
};

#pragma once
// A disk that runs out of room, for tests of a save that cannot finish: an SQLite
// file system over the system's own that refuses every write reaching past `limit`
// bytes of a file, or of the named files together (a database and its journal, as
// on one disk), with the result SQLite's own file system gives for a full disk
// (SQLITE_FULL) or for a write the system refused (SQLITE_IOERR_WRITE). While it
// lives it is SQLite's default, so the code under test opens its databases on it
// as it would on any disk.
#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

class LimitedDiskVfs {
 public:
  enum class Room { EachFile, AllFiles };
  static constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();

  explicit LimitedDiskVfs(int64_t limit, int failure = SQLITE_FULL, Room room = Room::EachFile);
  ~LimitedDiskVfs();
  LimitedDiskVfs(const LimitedDiskVfs&) = delete;
  LimitedDiskVfs& operator=(const LimitedDiskVfs&) = delete;

  // Writes refused so far.
  int64_t Refusals() const { return m_refusals; }
  // With Room::AllFiles: for each transaction so far (ended by deleting its journal),
  // the most room the files took at once while it ran. A limit below one of these,
  // and not below any before it, makes that transaction the first to fail.
  const std::vector<int64_t>& RoomOfEachTransaction() const { return m_transactions; }
  // The file system that does the work.
  sqlite3_vfs* system() const { return m_system; }

 private:
  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags);
  static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset);
  static int Truncate(sqlite3_file* file, sqlite3_int64 size);
  static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir);
  int64_t Used() const;

  sqlite3_vfs* m_system = nullptr;  // the default before this one
  sqlite3_vfs m_vfs{};
  int64_t m_limit;
  int m_failure;
  Room m_room;
  int64_t m_refusals = 0;
  std::map<std::string, int64_t> m_sizes;  // of the named files, by name
  int64_t m_peak = 0;                      // the most room taken since the last journal went
  std::vector<int64_t> m_transactions;
};

#include "tests/support/LimitedDiskVfs.h"

#include <algorithm>
#include <new>

namespace {

// A file of this file system: its methods first, as SQLite reads them, then the
// system file system's own file, which does the work.
struct LimitedFile {
  sqlite3_file base;
  LimitedDiskVfs* disk;
  const std::string* name;  // its entry among the disk's files; null for a temporary file

  sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* Inner(sqlite3_file* file) { return reinterpret_cast<LimitedFile*>(file)->inner(); }
const sqlite3_io_methods& InnerMethods(sqlite3_file* file) { return *Inner(file)->pMethods; }
sqlite3_vfs* System(sqlite3_vfs* vfs) { return static_cast<LimitedDiskVfs*>(vfs->pAppData)->system(); }

int Close(sqlite3_file* f) { return InnerMethods(f).xClose(Inner(f)); }
int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
  return InnerMethods(f).xRead(Inner(f), data, amount, offset);
}
int Sync(sqlite3_file* f, int flags) { return InnerMethods(f).xSync(Inner(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return InnerMethods(f).xFileSize(Inner(f), size); }
int Lock(sqlite3_file* f, int level) { return InnerMethods(f).xLock(Inner(f), level); }
int Unlock(sqlite3_file* f, int level) { return InnerMethods(f).xUnlock(Inner(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return InnerMethods(f).xCheckReservedLock(Inner(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return InnerMethods(f).xFileControl(Inner(f), op, arg); }
int SectorSize(sqlite3_file* f) { return InnerMethods(f).xSectorSize(Inner(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return InnerMethods(f).xDeviceCharacteristics(Inner(f)); }

// Version 1: no shared memory and no memory map, so a database keeps its rollback
// journal and every write goes through xWrite.
sqlite3_io_methods MakeMethods(int (*write)(sqlite3_file*, const void*, int, sqlite3_int64),
                               int (*truncate)(sqlite3_file*, sqlite3_int64)) {
  sqlite3_io_methods methods{};
  methods.iVersion = 1;
  methods.xClose = Close;
  methods.xRead = Read;
  methods.xWrite = write;
  methods.xTruncate = truncate;
  methods.xSync = Sync;
  methods.xFileSize = FileSize;
  methods.xLock = Lock;
  methods.xUnlock = Unlock;
  methods.xCheckReservedLock = CheckReservedLock;
  methods.xFileControl = FileControl;
  methods.xSectorSize = SectorSize;
  methods.xDeviceCharacteristics = DeviceCharacteristics;
  return methods;
}

int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return System(vfs)->xAccess(System(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return System(vfs)->xFullPathname(System(vfs), name, size, out);
}
int Randomness(sqlite3_vfs* vfs, int size, char* out) { return System(vfs)->xRandomness(System(vfs), size, out); }
int Sleep(sqlite3_vfs* vfs, int microseconds) { return System(vfs)->xSleep(System(vfs), microseconds); }
int CurrentTime(sqlite3_vfs* vfs, double* now) { return System(vfs)->xCurrentTime(System(vfs), now); }
int GetLastError(sqlite3_vfs* vfs, int size, char* out) { return System(vfs)->xGetLastError(System(vfs), size, out); }
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
  return System(vfs)->xCurrentTimeInt64(System(vfs), now);
}

}  // namespace

LimitedDiskVfs::LimitedDiskVfs(int64_t limit, int failure, Room room)
    : m_limit(limit), m_failure(failure), m_room(room) {
  m_system = sqlite3_vfs_find(nullptr);
  m_vfs.iVersion = 2;
  m_vfs.szOsFile = static_cast<int>(sizeof(LimitedFile)) + m_system->szOsFile;
  m_vfs.mxPathname = m_system->mxPathname;
  m_vfs.zName = "limited-disk";
  m_vfs.pAppData = this;
  m_vfs.xOpen = Open;
  m_vfs.xDelete = Delete;
  m_vfs.xAccess = Access;
  m_vfs.xFullPathname = FullPathname;
  m_vfs.xRandomness = Randomness;
  m_vfs.xSleep = Sleep;
  m_vfs.xCurrentTime = CurrentTime;
  m_vfs.xGetLastError = GetLastError;
  m_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  sqlite3_vfs_register(&m_vfs, 1);
}

LimitedDiskVfs::~LimitedDiskVfs() {
  sqlite3_vfs_unregister(&m_vfs);
  sqlite3_vfs_register(m_system, 1);
}

int LimitedDiskVfs::Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* disk = static_cast<LimitedDiskVfs*>(vfs->pAppData);
  auto* limited = new (file) LimitedFile{{nullptr}, disk, nullptr};
  const int rc = disk->m_system->xOpen(disk->m_system, name, limited->inner(), flags, outFlags);
  if (rc != SQLITE_OK) return rc;  // pMethods stays null: SQLite closes nothing
  static const sqlite3_io_methods kMethods = MakeMethods(Write, Truncate);
  limited->base.pMethods = &kMethods;
  if (name) {
    sqlite3_int64 size = 0;
    InnerMethods(file).xFileSize(Inner(file), &size);
    const auto entry = disk->m_sizes.try_emplace(name, size).first;
    limited->name = &entry->first;
  }
  return SQLITE_OK;
}

int64_t LimitedDiskVfs::Used() const {
  int64_t used = 0;
  for (const auto& [name, size] : m_sizes) used += size;
  return used;
}

int LimitedDiskVfs::Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  const LimitedFile& limited = *reinterpret_cast<LimitedFile*>(file);
  LimitedDiskVfs& disk = *limited.disk;
  int64_t* size = limited.name ? &disk.m_sizes[*limited.name] : nullptr;
  const int64_t end = offset + amount;
  const bool refused = disk.m_room == Room::EachFile
                           ? end > disk.m_limit
                           : size && disk.Used() + std::max<int64_t>(0, end - *size) > disk.m_limit;
  if (refused) {
    ++disk.m_refusals;
    return disk.m_failure;
  }
  const int rc = InnerMethods(file).xWrite(Inner(file), data, amount, offset);
  if (rc == SQLITE_OK && size) {
    *size = std::max(*size, end);
    disk.m_peak = std::max(disk.m_peak, disk.Used());
  }
  return rc;
}

int LimitedDiskVfs::Truncate(sqlite3_file* file, sqlite3_int64 size) {
  const LimitedFile& limited = *reinterpret_cast<LimitedFile*>(file);
  const int rc = InnerMethods(file).xTruncate(Inner(file), size);
  if (rc == SQLITE_OK && limited.name) {
    int64_t& kept = limited.disk->m_sizes[*limited.name];
    kept = std::min<int64_t>(kept, size);
  }
  return rc;
}

int LimitedDiskVfs::Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  auto* disk = static_cast<LimitedDiskVfs*>(vfs->pAppData);
  const int rc = disk->m_system->xDelete(disk->m_system, name, syncDir);
  if (rc == SQLITE_OK && name) {
    disk->m_sizes.erase(name);
    // A rollback journal goes when its transaction ends.
    if (std::string_view(name).ends_with("-journal")) {
      disk->m_transactions.push_back(disk->m_peak);
      disk->m_peak = disk->Used();
    }
  }
  return rc;
}

// A new database whose file cannot grow: the layer names the cause (3026 for a full
// disk, 3043 for a write the system refused) wherever the write happens, never a
// refusal of the statement (3290, 3000, ...) that a writer would go on past.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "platform/core/WideText.h"
#include "platform/sqlite_dao/CDaoDatabase.h"
#include "platform/sqlite_dao/CDaoException.h"
#include "platform/sqlite_dao/CDaoQueryDef.h"
#include "platform/sqlite_dao/CDaoRecordset.h"
#include "tests/support/LimitedDiskVfs.h"
#include "tests/support/SqliteProbe.h"
#include "tests/support/TempDir.h"

namespace {

struct Failure {
  const char* name;
  int sqliteResult;  // what SQLite's file system gives for it
  long daoError;
  const char16_t* cause;  // the start of the exception's description
};

constexpr Failure kFailures[] = {
    {"full disk", SQLITE_FULL, 3026, u"Not enough space on the disk."},
    {"refused write", SQLITE_IOERR_WRITE, 3043, u"A read or write of the disk failed (disk I/O error)."},
};

// The page size of a new database: its file holds one page once made, two once it
// has a table.
constexpr int64_t kPage = 4096;

class DaoStorageFailure : public ::testing::TestWithParam<Failure> {
 protected:
  // The number and description of the failure a call raises; 0 when none.
  long Raised(const std::function<void()>& call) {
    try {
      call();
    } catch (const CDaoException& e) {
      m_description = e.GetErrorMessage();
      return e.m_lErrorCode;
    }
    return 0;
  }

  void ExpectCause() {
    EXPECT_TRUE(m_description.starts_with(GetParam().cause)) << text::ToUtf8(m_description);
    EXPECT_TRUE(IsStorageFailure(CDaoException(GetParam().daoError, u"")));
  }

  TempDir m_dir;
  std::filesystem::path m_file = m_dir / "out.mdb";
  std::u16string m_description;
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.name; }

INSTANTIATE_TEST_SUITE_P(Causes, DaoStorageFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return info.param.sqliteResult == SQLITE_FULL ? "Full" : "Refused"; });

}  // namespace

TEST_P(DaoStorageFailure, ADatabaseWithoutRoomIsNotCreated) {
  LimitedDiskVfs disk(0, GetParam().sqliteResult);
  CDaoDatabase db;
  EXPECT_EQ(Raised([&] { db.Create(m_file.u16string(), dbLangGeneral, dbVersion40); }), GetParam().daoError);
  ExpectCause();
  EXPECT_FALSE(db.IsOpen());
  EXPECT_FALSE(std::filesystem::exists(m_file));
}

// Without room for a table's page, or for the query catalog's, the write fails for
// the disk, not as a statement the layer could not read (which a writer would retry
// under a new name).
TEST_P(DaoStorageFailure, TablesAndQueriesWithoutRoomFailForTheDisk) {
  const std::function<void(CDaoDatabase&)> writes[] = {
      [](CDaoDatabase& db) { db.Execute(u"Create TABLE  [T]([A] Long)", dbFailOnError); },
      [](CDaoDatabase& db) {
        CDaoQueryDef query(&db);
        query.Create(u"Q", u"SELECT 1");
        query.Append();
      },
  };
  for (const auto& write : writes) {
    std::filesystem::remove(m_file);
    m_description.clear();
    LimitedDiskVfs disk(kPage, GetParam().sqliteResult);
    CDaoDatabase db;
    db.Create(m_file.u16string(), dbLangGeneral, dbVersion40);
    EXPECT_EQ(Raised([&] { write(db); }), GetParam().daoError);
    ExpectCause();
    EXPECT_GT(disk.Refusals(), 0);
  }
}

// Rows go into the file when their transaction ends, or earlier when SQLite's cache
// overflows: either way the failure is the disk's, and the rows are not kept.
TEST_P(DaoStorageFailure, RowsWithoutRoomFailForTheDiskAndLeaveTheFileSound) {
  {
    LimitedDiskVfs disk(2 * kPage, GetParam().sqliteResult);
    CDaoDatabase db;
    db.Create(m_file.u16string(), dbLangGeneral, dbVersion40);
    db.Execute(u"Create TABLE  [T]([A] Long,[B] Memo)", dbFailOnError);
    const long raised = Raised([&] {
      CDaoRecordset rs(&db);
      rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM [T]", 0);
      for (int i = 0; i < 100; ++i) {
        rs.AddNew();
        rs.SetFieldValue(0, text::Number(i));
        rs.SetFieldValue(1, std::u16string(1000, u'x'));
        rs.Update();
      }
      rs.Close();
    });
    EXPECT_EQ(raised, GetParam().daoError);
    ExpectCause();
    db.Close();
  }
  EXPECT_EQ(QueryValue(m_file, "SELECT count(*) FROM T"), "0");
  EXPECT_EQ(Sqlite3Shell(m_file, "PRAGMA integrity_check"), "ok\n");
}

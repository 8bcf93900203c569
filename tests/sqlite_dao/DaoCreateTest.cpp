/*
 * Exercises CDaoDatabase's Create and its guard on a database that was never opened. Each result
 * is judged by the error number DaoErrorOf reports and by reading the written file back through
 * SQLite.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sqlite_dao/CDaoDatabase.h"
#include "tests/support/SqliteProbe.h"
#include "tests/support/SyntheticFile.h"
#include "tests/support/TempDir.h"

TEST(DaoCreate, RefusesAnExistingFileWith3204AndLeavesItAlone) {
  TempDir dir;
  const std::vector<uint8_t> original{'k', 'e', 'e', 'p'};
  // These four bytes let the test prove that Create left an existing file untouched, not just that
  // it failed.
  WriteWholeFile(dir / "out.mdb", original);
  CDaoDatabase db;
  EXPECT_EQ(DaoErrorOf([&] { db.Create((dir / "out.mdb").u16string(), dbLangGeneral, dbVersion40); }), 3204);
  EXPECT_FALSE(db.IsOpen());
  EXPECT_EQ(ReadWholeFile(dir / "out.mdb"), original);
}

TEST(DaoCreate, AMissingFolderIsAnInvalidPath) {
  TempDir dir;
  CDaoDatabase db;
  EXPECT_EQ(DaoErrorOf([&] { db.Create((dir / "no such folder" / "out.mdb").u16string()); }), 3044);
  // The failed Create must not make the folder along the way.
  EXPECT_FALSE(std::filesystem::exists(dir / "no such folder"));
}

TEST(DaoCreate, RecordsTheJetVersionOfTheOptions) {
  struct Case {
    int options;
    const char* version;
  } cases[] = {{dbVersion20, "2"}, {dbVersion30, "3"}, {dbVersion40, "4"}, {0, "4"}};
  TempDir dir;
  // An option of 0 is expected to record version 4, as dbVersion40 does. Each case writes its own
  // file, named by its option value.
  for (const auto& c : cases) {
    auto file = dir / ("v" + std::to_string(c.options) + ".mdb");
    CDaoDatabase db;
    db.Create(file.u16string(), dbLangGeneral, c.options);
    db.Close();
    EXPECT_EQ(QueryValue(file, "PRAGMA user_version"), c.version) << c.options;
    // Create writes only the version, so no table, index or view exists yet.
    EXPECT_EQ(QueryValue(file, "SELECT count(*) FROM sqlite_master"), "0");
  }
}

TEST(DaoCreate, EveryOperationOnAClosedDatabaseFailsWith3420) {
  // The database is never opened, so both calls must fail before they touch any file.
  CDaoDatabase db;
  EXPECT_EQ(DaoErrorOf([&] { db.Execute(u"Create TABLE  [T]([A] text)", dbFailOnError); }), 3420);
  EXPECT_EQ(DaoErrorOf([&] { db.CreateRelation(u"R", u"A", u"B", 0, u"a", u"b"); }), 3420);
}

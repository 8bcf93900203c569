#include "platform/sqlite_dao/CDaoDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/core/WideText.h"
#include "platform/sqlite_dao/CDaoException.h"
#include "platform/sqlite_dao/CDaoRecordset.h"
#include "platform/sqlite_dao/DaoNames.h"
#include "platform/sqlite_dao/JetSqlParser.h"
#include "platform/sqlite_dao/SqliteError.h"
#include "platform/sqlite_dao/SqliteStatement.h"

namespace {

int JetVersion(int options) {
  if (options & dbVersion20) return 2;
  if (options & dbVersion30) return 3;
  return 4;  // dbVersion40, and the default format
}

}  // namespace

CDaoDatabase::~CDaoDatabase() {
  try {
    Close();
  } catch (const CException&) {
    // A destructor cannot report; the file is closed all the same.
  }
}

void CDaoDatabase::Create(const std::u16string& path, const std::u16string& /*locale*/, int options) {
  Close();
  const std::string file = text::ToUtf8(path);
  // Made here with O_EXCL, so an existing file is never opened, let alone changed.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    int error = errno;
    if (error == EEXIST) throw CDaoException(daoerr::DatabaseExists, u"Database already exists.");
    if (error == ENOSPC || error == EDQUOT) throw CDaoException(daoerr::DiskFull, kDiskFullDescription);
    // The system's own words say why ("Permission denied", ...).
    const std::u16string cause = text::FromUtf8(std::strerror(error));
    if (error == ENOENT || error == ENOTDIR) throw CDaoException(daoerr::InvalidPath, cause);
    throw CDaoException(daoerr::CannotOpenFile, cause);
  }
  ::close(fd);
  sqlite3* db = nullptr;
  // One thread at a time uses the connection (the save worker), so SQLite need not
  // lock it on every call.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    std::remove(file.c_str());
    throw CDaoException(daoerr::CannotOpenFile, u"Could not open '" + path + u"'.");
  }
  try {
    // Rebuilds rename a new copy over the old table: views and foreign keys that name
    // the table must keep naming it, not be rewritten or checked on the way.
    SqliteStatement::Run(db, "PRAGMA legacy_alter_table = ON");
    // Views made from saved queries may not call functions with side effects.
    SqliteStatement::Run(db, "PRAGMA trusted_schema = OFF");
    // The file is new and written by this save alone: waiting for the disk after each
    // of its many statements (a save makes thousands) buys nothing. A crash of the
    // program still leaves the last committed state; only the system failing could
    // cost the file, which the save then makes again from the damaged one.
    SqliteStatement::Run(db, "PRAGMA synchronous = OFF");
    // Every CREATE reads SQLite's whole schema table again: with thousands of tables
    // it must stay in memory beside the pages the rows go to.
    SqliteStatement::Run(db, "PRAGMA cache_size = -16384");
    SqliteStatement::Run(db, "PRAGMA user_version = " + std::to_string(JetVersion(options)));
  } catch (const SqliteError& e) {
    sqlite3_close(db);
    std::remove(file.c_str());
    RaiseDaoError(e, daoerr::CannotOpenFile);
  }
  m_db = db;
  m_path = path;
}

void CDaoDatabase::Execute(const std::u16string& sql, int /*options*/) {
  CheckOpen();
  JetDdlStatement statement = JetSqlParser::ParseDefinition(sql);
  try {
    switch (statement.kind) {
      case JetDdlStatement::CreateTable:
        CreateTable(statement);
        break;
      case JetDdlStatement::AddPrimaryKey:
        AddPrimaryKey(statement);
        break;
      case JetDdlStatement::DropConstraint:
        DropConstraint(statement);
        break;
      case JetDdlStatement::CreateIndex:
        CreateIndex(statement);
        break;
    }
  } catch (const SqliteError& e) {
    Raise(e, daoerr::Unexpected);
  }
}

void CDaoDatabase::BeginTrans() {
  CheckOpen();
  try {
    SqliteStatement::Run(Sqlite(), "BEGIN");
  } catch (const SqliteError& e) {
    Raise(e, daoerr::Unexpected);
  }
}

void CDaoDatabase::CommitTrans() {
  CheckOpen();
  try {
    SqliteStatement::Run(Sqlite(), "COMMIT");
  } catch (const SqliteError& e) {
    Raise(e, daoerr::Unexpected);
  }
}

void CDaoDatabase::Close() {
  if (!m_db) return;
  std::optional<CDaoException> failure;
  try {
    Finish();
  } catch (const CDaoException& e) {
    failure = e;
  }
  Release();
  if (failure) throw *failure;
}

void CDaoDatabase::Finish() {
  // A recordset's Close ends its transaction: its rows are kept or the file failed.
  while (!m_openRecordsets.empty()) m_openRecordsets.back()->Close();
  if (m_failure) return;
  try {
    const bool own = sqlite3_get_autocommit(m_db) != 0;
    if (own) SqliteStatement::Run(m_db, "BEGIN");
    WriteChangedDefinitions();
    CreateWaitingViews();
    SqliteStatement::Run(m_db, "COMMIT");
  } catch (const SqliteError& e) {
    Raise(e, daoerr::Unexpected);
  }
}

void CDaoDatabase::Release() {
  while (!m_openRecordsets.empty()) {
    try {
      m_openRecordsets.back()->Close();
    } catch (const CException&) {
      // The recordset is given up in every case.
    }
  }
  if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(m_db);
  m_db = nullptr;
  m_failure.reset();
  m_tables.clear();
  m_tablesByName.clear();
  m_names.clear();
  m_relationNames.clear();
  m_changedDefinitions.clear();
  m_waitingViews.clear();
  m_bCatalogMade = false;
}

void CDaoDatabase::CheckOpen() const {
  if (!m_db) throw CDaoException(daoerr::ObjectClosed, u"The database is not open.");
  // What the layer knows of the tables may no longer be what the file holds.
  if (m_failure) throw *m_failure;
}

TableSchema* CDaoDatabase::FindTable(std::u16string_view name) {
  const auto found = m_tablesByName.find(FoldedName(name));
  return found == m_tablesByName.end() ? nullptr : &m_tables[found->second];
}

bool CDaoDatabase::NameInUse(std::u16string_view name) const { return m_names.contains(FoldedName(name)); }

void CDaoDatabase::AddName(std::u16string_view name) { m_names.insert(FoldedName(name)); }

sqlite3* CDaoDatabase::Sqlite() {
  WriteChangedDefinitions();
  return m_db;
}

void CDaoDatabase::Raise(const SqliteError& error, long otherwise) {
  try {
    RaiseDaoError(error, otherwise);
  } catch (const CDaoException& e) {
    if (IsStorageFailure(e) && m_db) {
      m_failure = e;
      if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    throw;
  }
}

std::vector<std::u16string> CDaoDatabase::WaitingViews() const {
  std::vector<std::u16string> names;
  for (const auto& [name, sql] : m_waitingViews) names.push_back(name);
  return names;
}

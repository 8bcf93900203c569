#include "platform/sqlite_dao/SqliteStatement.h"

#include <sqlite3.h>

#include "platform/sqlite_dao/SqliteError.h"

SqliteStatement::SqliteStatement(sqlite3* db, const std::string& sql) : m_db(db) {
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, &tail);
  if (rc != SQLITE_OK) throw SqliteError(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
  if (!m_stmt) throw SqliteError(SQLITE_ERROR, "no statement");
  for (const char* end = sql.data() + sql.size(); tail && tail < end; ++tail) {
    if (*tail != ';' && *tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n') {
      sqlite3_finalize(m_stmt);
      m_stmt = nullptr;
      throw SqliteError(SQLITE_ERROR, "more than one statement");
    }
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_stmt); }

bool SqliteStatement::Step() {
  int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  std::string message = sqlite3_errmsg(m_db);
  int code = sqlite3_extended_errcode(m_db);
  sqlite3_reset(m_stmt);
  throw SqliteError(code, message);
}

void SqliteStatement::Reset() {
  sqlite3_reset(m_stmt);
  sqlite3_clear_bindings(m_stmt);
}

void SqliteStatement::Run(sqlite3* db, const std::string& sql) {
  SqliteStatement statement(db, sql);
  while (statement.Step()) {
  }
}

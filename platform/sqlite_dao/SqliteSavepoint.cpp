#include "platform/sqlite_dao/SqliteSavepoint.h"

#include <sqlite3.h>

#include "platform/sqlite_dao/SqliteStatement.h"

SqliteSavepoint::SqliteSavepoint(sqlite3* db) : m_db(db) { SqliteStatement::Run(m_db, "SAVEPOINT dao_step"); }

SqliteSavepoint::~SqliteSavepoint() {
  if (m_bDone) return;
  sqlite3_exec(m_db, "ROLLBACK TO dao_step", nullptr, nullptr, nullptr);
  sqlite3_exec(m_db, "RELEASE dao_step", nullptr, nullptr, nullptr);
}

void SqliteSavepoint::Release() {
  SqliteStatement::Run(m_db, "RELEASE dao_step");
  m_bDone = true;
}

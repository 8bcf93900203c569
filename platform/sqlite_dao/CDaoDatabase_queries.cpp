// Saved queries: a row of the query catalog each, and a view where SQLite accepts
// the query's text as one read-only statement.
#include <sqlite3.h>

#include "platform/core/WideText.h"
#include "platform/sqlite_dao/CDaoDatabase.h"
#include "platform/sqlite_dao/CDaoException.h"
#include "platform/sqlite_dao/DaoNames.h"
#include "platform/sqlite_dao/SqliteError.h"
#include "platform/sqlite_dao/SqliteSavepoint.h"
#include "platform/sqlite_dao/SqliteStatement.h"

namespace {

// The query's text without the blanks and ";" a stored statement may end with.
std::string ViewBody(const std::u16string& sql) {
  std::u16string body = text::Trim(sql);
  while (!body.empty() && (body.back() == u';' || text::IsSpace(body.back()))) body.pop_back();
  return text::ToUtf8(body);
}

}  // namespace

void CDaoDatabase::StoreQuery(const std::u16string& name, const std::u16string& sql) {
  CheckOpen();
  if (name.empty()) throw CDaoException(daoerr::InvalidName, u"A saved query needs a name.");
  if (NameInUse(name)) throw CDaoException(daoerr::ObjectExists, u"Object '" + name + u"' already exists.");
  bool madeView = false;
  try {
    sqlite3* db = Sqlite();
    // The catalog row and the view are kept together, or neither is.
    SqliteSavepoint step(db);
    if (!m_bCatalogMade) {
      SqliteStatement::Run(db, "CREATE TABLE IF NOT EXISTS " + QuoteName(kQueryCatalog) +
                                   " (\"Name\" TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, \"SQL\" LONGTEXT)");
    }
    const std::string utf8Name = text::ToUtf8(name), utf8Sql = text::ToUtf8(sql);
    {
      SqliteStatement insert(db, "INSERT INTO " + QuoteName(kQueryCatalog) + " (\"Name\", \"SQL\") VALUES (?1, ?2)");
      sqlite3_bind_text(insert.Get(), 1, utf8Name.data(), static_cast<int>(utf8Name.size()), SQLITE_STATIC);
      sqlite3_bind_text(insert.Get(), 2, utf8Sql.data(), static_cast<int>(utf8Sql.size()), SQLITE_STATIC);
      insert.Step();
    }
    madeView = TryCreateView(name, sql);
    step.Release();
  } catch (const SqliteError& e) {
    Raise(e, daoerr::Unexpected);
  }
  if (!m_bCatalogMade) {
    AddName(kQueryCatalog);
    m_bCatalogMade = true;
  }
  AddName(name);
  if (!madeView) m_waitingViews.emplace_back(name, sql);
}

bool CDaoDatabase::TryCreateView(const std::u16string& name, const std::u16string& sql) {
  const std::string body = ViewBody(sql);
  if (body.empty()) return false;
  try {
    sqlite3* db = Sqlite();
    SqliteSavepoint step(db);
    {
      // Alone, the text must be exactly one statement that only reads.
      SqliteStatement alone(db, body);
      if (!sqlite3_stmt_readonly(alone.Get())) return false;
    }
    SqliteStatement::Run(db, "CREATE VIEW " + QuoteName(name) + " AS " + body);
    // SQLite takes views over missing tables and unsafe functions; reading it shows both.
    SqliteStatement check(db, "SELECT * FROM " + QuoteName(name));
    step.Release();
    return true;
  } catch (const SqliteError& e) {
    // A view SQLite refuses waits or stays a catalog row; a file that cannot be
    // written is no reason of the view's.
    if (e.IsStorageFailure()) throw;
    return false;
  } catch (const CException& e) {
    if (IsStorageFailure(e)) throw;
    return false;
  }
}

void CDaoDatabase::CreateWaitingViews() {
  for (bool madeOne = true; madeOne && !m_waitingViews.empty();) {
    madeOne = false;
    for (auto it = m_waitingViews.begin(); it != m_waitingViews.end();) {
      if (TryCreateView(it->first, it->second)) {
        it = m_waitingViews.erase(it);
        madeOne = true;
      } else {
        ++it;
      }
    }
  }
}

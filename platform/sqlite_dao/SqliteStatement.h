#pragma once
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// One compiled SQLite statement. The text must hold exactly one statement: text
// after it other than blanks and ";" fails like a refused statement (SqliteError).
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const std::string& sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  sqlite3_stmt* Get() const { return m_stmt; }
  // Runs to the next row: true when there is one, false when done.
  bool Step();
  void Reset();

  // Compiles and runs one statement.
  static void Run(sqlite3* db, const std::string& sql);

 private:
  sqlite3* m_db;
  sqlite3_stmt* m_stmt = nullptr;
};

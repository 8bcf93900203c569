#pragma once

struct sqlite3;

// Makes a step of several statements all or nothing, also inside a transaction that
// is already open (a recordset's): undone at destruction unless released.
class SqliteSavepoint {
 public:
  explicit SqliteSavepoint(sqlite3* db);
  ~SqliteSavepoint();
  SqliteSavepoint(const SqliteSavepoint&) = delete;
  SqliteSavepoint& operator=(const SqliteSavepoint&) = delete;

  void Release();

 private:
  sqlite3* m_db;
  bool m_bDone = false;
};

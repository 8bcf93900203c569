#include "platform/sqlite_dao/AfxDao.h"

#include <sqlite3.h>

void AfxDaoInit() {
  // No one asks SQLite how much memory it holds: without the count, each of its many
  // allocations per stored row takes no lock. Only the first call, before SQLite
  // starts, can change this; later ones change nothing.
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  sqlite3_initialize();
}

// SQLite needs no release while the program runs; shutting it down here could pull
// it from under another thread's database.
void AfxDaoTerm() {}

#include "platform/sqlite_dao/AfxDao.h"

#include <sqlite3.h>

void AfxDaoInit() { sqlite3_initialize(); }

// SQLite needs no release while the program runs; shutting it down here could pull
// it from under another thread's database.
void AfxDaoTerm() {}

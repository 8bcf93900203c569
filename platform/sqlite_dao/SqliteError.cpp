#include "platform/sqlite_dao/SqliteError.h"

#include <sqlite3.h>

#include "platform/core/WideText.h"
#include "platform/sqlite_dao/CDaoException.h"
#include "platform/sqlite_dao/DaoConstants.h"

void RaiseDaoError(const SqliteError& error, long otherwise) {
  long number = otherwise;
  if (error.Code() == SQLITE_CONSTRAINT_UNIQUE || error.Code() == SQLITE_CONSTRAINT_PRIMARYKEY)
    number = daoerr::DuplicateValues;
  else if (error.Code() == SQLITE_CONSTRAINT_NOTNULL)
    number = daoerr::NullInPrimaryKey;
  throw CDaoException(number, text::FromUtf8(error.what()));
}

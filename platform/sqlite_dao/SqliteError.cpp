#include "platform/sqlite_dao/SqliteError.h"

#include <sqlite3.h>

#include "platform/core/WideText.h"
#include "platform/sqlite_dao/CDaoException.h"
#include "platform/sqlite_dao/DaoConstants.h"

namespace {

bool IsDiskFull(int code) { return (code & 0xFF) == SQLITE_FULL; }

}  // namespace

bool SqliteError::IsStorageFailure() const {
  switch (m_code & 0xFF) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return true;
    default:
      return false;
  }
}

void RaiseDaoError(const SqliteError& error, long otherwise) {
  if (error.IsStorageFailure()) {
    if (IsDiskFull(error.Code())) throw CDaoException(daoerr::DiskFull, kDiskFullDescription);
    throw CDaoException(daoerr::DiskError, kDiskErrorDescription + (u" (" + text::FromUtf8(error.what()) + u")."));
  }
  long number = otherwise;
  if (error.Code() == SQLITE_CONSTRAINT_UNIQUE || error.Code() == SQLITE_CONSTRAINT_PRIMARYKEY)
    number = daoerr::DuplicateValues;
  else if (error.Code() == SQLITE_CONSTRAINT_NOTNULL)
    number = daoerr::NullInPrimaryKey;
  throw CDaoException(number, text::FromUtf8(error.what()));
}

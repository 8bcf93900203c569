#include "platform/sqlite_dao/SqliteError.h"

#include <sqlite3.h>

#include <cstring>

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
    std::string cause = error.what();
    if (error.SystemError() != 0) cause += std::string(" (") + std::strerror(error.SystemError()) + ")";
    throw CDaoException(daoerr::DiskError, text::FromUtf8(cause));
  }
  long number = otherwise;
  if (error.Code() == SQLITE_CONSTRAINT_UNIQUE || error.Code() == SQLITE_CONSTRAINT_PRIMARYKEY)
    number = daoerr::DuplicateValues;
  else if (error.Code() == SQLITE_CONSTRAINT_NOTNULL)
    number = daoerr::NullInPrimaryKey;
  throw CDaoException(number, text::FromUtf8(error.what()));
}

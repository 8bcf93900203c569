#pragma once
#include <string>

#include "platform/core/CException.h"
#include "platform/sqlite_dao/DaoConstants.h"

// A failure of the database layer, carrying the DAO error number the writers decide on.
class CDaoException : public CException {
 public:
  CDaoException(long errorCode, std::u16string description)
      : m_lErrorCode(errorCode), m_strDescription(std::move(description)) {}

  std::u16string GetErrorMessage() const override { return m_strDescription; }

  long m_lErrorCode;
  std::u16string m_strDescription;
};

// The DAO error number of any exception of the family: 0 when it carries none.
inline long DaoErrorNumber(const CException& e) {
  const auto* dao = dynamic_cast<const CDaoException*>(&e);
  return dao ? dao->m_lErrorCode : 0;
}

inline constexpr char16_t kDiskFullDescription[] = u"Not enough space on the disk.";
inline constexpr char16_t kDiskErrorDescription[] = u"A read or write of the disk failed";

// Whether the new database's file could not be written or read: a full disk or an
// I/O failure. Every later write would fail the same way.
inline bool IsStorageFailure(const CException& e) {
  const long number = DaoErrorNumber(e);
  return number == daoerr::DiskFull || number == daoerr::DiskError;
}

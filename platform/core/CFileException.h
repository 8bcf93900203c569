#pragma once
#include "platform/core/CException.h"

// A failed open, seek, read or write; m_cause holds the errno value.
class CFileException : public CException {
 public:
  explicit CFileException(int cause) : m_cause(cause) {}
  std::u16string GetErrorMessage() const override;
  int m_cause;
};

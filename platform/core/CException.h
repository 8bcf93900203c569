#pragma once
#include <string>

// Base of the errors the file and database layers raise; callers catch them where
// the program's steps say and discard them.
class CException {
 public:
  virtual ~CException() = default;
  virtual std::u16string GetErrorMessage() const { return u""; }
};

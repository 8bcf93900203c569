#pragma once
#include <stdexcept>
#include <string>

// A failed SQLite call inside the layer, with SQLite's extended result code; the
// layer turns it into the DAO error number of the operation that failed.
class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& message) : std::runtime_error(message), m_code(code) {}
  int Code() const { return m_code; }
  // The file could not be written or read (a full disk, an I/O error, a file gone or
  // made read-only): every later statement would fail too, whatever it says.
  bool IsStorageFailure() const;

 private:
  int m_code;
};

// Raises the CDaoException for a failed SQLite step: 3022 for a duplicate key value,
// 3058 for a Null in a key column, 3026 for a full disk, 3043 for any other failure
// of the file, and the given number for anything else.
[[noreturn]] void RaiseDaoError(const SqliteError& error, long otherwise);

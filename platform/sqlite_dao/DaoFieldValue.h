#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sqlite_dao/AccessFieldType.h"

struct sqlite3_stmt;

// One value on its way into a column: nothing set (stored as NULL), an integer, a
// double, text or bytes. The value keeps its buffers when it is set anew, so a field
// set in every row of a table costs no allocation once they have grown.
class DaoFieldValue {
 public:
  void SetNull() { m_kind = Kind::Null; }
  void SetInteger(int64_t v) {
    m_kind = Kind::Integer;
    m_integer = v;
  }
  void SetReal(double v) {
    m_kind = Kind::Real;
    m_real = v;
  }
  void SetText(std::string_view utf8);
  // The text's UTF-8 (text::ToUtf8), written straight into the value's own buffer.
  void SetText(std::u16string_view text);
  void SetBytes(std::span<const uint8_t> bytes) {
    m_kind = Kind::Bytes;
    m_bytes.assign(bytes.begin(), bytes.end());
  }
  // The byte buffer to fill, emptied.
  std::vector<uint8_t>& SetBytes() {
    m_kind = Kind::Bytes;
    m_bytes.clear();
    return m_bytes;
  }

  // Binds the value to parameter n; the value must stay unchanged until the
  // statement has run.
  void Bind(sqlite3_stmt* stmt, int n) const;

 private:
  enum class Kind : uint8_t { Null, Integer, Real, Text, Bytes };

  Kind m_kind = Kind::Null;
  int64_t m_integer = 0;
  double m_real = 0;
  std::string m_text;  // grows, never shrinks: the text is its first m_textLength bytes
  size_t m_textLength = 0;
  std::vector<uint8_t> m_bytes;
};

// Sets `value` to what a text becomes in a column of the type, as the column keeps
// it; a text the type cannot hold raises CDaoException 3421 (3349 when a number is
// too large) and leaves `value` as it was.
//
// Currency and Decimal values are numbers: an integer when the value is whole and
// fits 64 bits, else a double when the double reads back as exactly the same decimal
// value. A value no double holds (more digits than a double keeps) goes in as its
// decimal text in a blob: SQLite would turn the text itself into a rounded double in
// a column of numeric affinity, and it never converts a blob.
void ConvertFieldText(AccessFieldType type, std::u16string_view text, DaoFieldValue& value);
// The value bytes become; only binary and OLE Object columns take bytes (else 3421).
void ConvertFieldBytes(AccessFieldType type, std::span<const uint8_t> bytes, DaoFieldValue& value);

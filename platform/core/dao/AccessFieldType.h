#pragma once
#include <string>
#include <string_view>

// The column types of an Access table as the layer keeps them in SQLite. Each has a
// declared SQLite type whose affinity cannot change the values the layer stores.
enum class AccessFieldType {
  YesNo,      // BOOLEAN: integers -1 and 0
  Byte,       // TINYINT
  Integer,    // SMALLINT
  Long,       // INT (not INTEGER, so that a key on it never becomes the row id)
  Currency,   // CURRENCY_TEXT: the decimal text, every digit kept
  Single,     // REAL
  Double,     // DOUBLE
  DateTime,   // DATETIME: ISO-8601 text
  Binary,     // VARBINARY: bytes
  Text,       // TEXT
  OleObject,  // LONGBLOB: bytes
  Memo,       // LONGTEXT
  Decimal,    // DECIMAL_TEXT: the decimal text, every digit kept
};

// The type a Jet SQL type word names (case-insensitive); false for an unknown word.
bool AccessFieldTypeFromJetWord(std::u16string_view word, AccessFieldType& type);
// The declared type of a column of that type in SQLite.
const char* SqliteDeclaredType(AccessFieldType type);

#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The column types of an Access table as the layer keeps them in SQLite. Each has a
// declared SQLite type whose affinity cannot change the values the layer stores.
enum class AccessFieldType {
  YesNo,      // BOOLEAN: integers 1 and 0, never Null (as in Access)
  Byte,       // TINYINT
  Integer,    // SMALLINT
  Long,       // INT (not INTEGER, so that a key on it never becomes the row id)
  Currency,   // DECIMAL(19,4): a number (see DaoFieldValue.h for how it is stored)
  Single,     // REAL
  Double,     // DOUBLE
  DateTime,   // DATETIME: ISO-8601 text
  Binary,     // VARBINARY: bytes
  Text,       // TEXT
  OleObject,  // LONGBLOB: bytes
  Memo,       // LONGTEXT
  Decimal,    // DECIMAL(p,s): a number, stored as Currency is
  BigInt,     // BIGINT: a signed 64-bit integer (INTEGER affinity)
};

// What Jet gives a DECIMAL column declared without precision and scale.
constexpr uint8_t kDefaultDecimalPrecision = 18;
constexpr uint8_t kDefaultDecimalScale = 0;
constexpr uint8_t kLargestDecimalPrecision = 28;

// The type a Jet SQL type word names (case-insensitive); false for an unknown word.
bool AccessFieldTypeFromJetWord(std::u16string_view word, AccessFieldType& type);
// The declared type of a column of that type in SQLite; a Decimal column's carries
// its precision and scale.
std::string SqliteDeclaredType(AccessFieldType type, uint8_t precision = kDefaultDecimalPrecision,
                               uint8_t scale = kDefaultDecimalScale);

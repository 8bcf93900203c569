#include "platform/sqlite_dao/AccessFieldType.h"

#include <array>
#include <string>
#include <utility>

namespace {

struct JetWord {
  const char* word;
  AccessFieldType type;
};

// Jet SQL's type words and synonyms. FLOAT is a Double in Jet SQL, REAL a Single.
constexpr std::array<JetWord, 39> kJetWords{{
    {"YESNO", AccessFieldType::YesNo},         {"BIT", AccessFieldType::YesNo},
    {"LOGICAL", AccessFieldType::YesNo},       {"BOOLEAN", AccessFieldType::YesNo},
    {"BYTE", AccessFieldType::Byte},           {"INTEGER1", AccessFieldType::Byte},
    {"TINYINT", AccessFieldType::Byte},        {"SHORT", AccessFieldType::Integer},
    {"SMALLINT", AccessFieldType::Integer},    {"INTEGER2", AccessFieldType::Integer},
    {"LONG", AccessFieldType::Long},           {"INT", AccessFieldType::Long},
    {"INTEGER", AccessFieldType::Long},        {"INTEGER4", AccessFieldType::Long},
    {"COUNTER", AccessFieldType::Long},        {"AUTOINCREMENT", AccessFieldType::Long},
    {"CURRENCY", AccessFieldType::Currency},   {"MONEY", AccessFieldType::Currency},
    {"SINGLE", AccessFieldType::Single},       {"REAL", AccessFieldType::Single},
    {"FLOAT4", AccessFieldType::Single},       {"DOUBLE", AccessFieldType::Double},
    {"FLOAT", AccessFieldType::Double},        {"FLOAT8", AccessFieldType::Double},
    {"DATE", AccessFieldType::DateTime},       {"TIME", AccessFieldType::DateTime},
    {"DATETIME", AccessFieldType::DateTime},   {"BINARY", AccessFieldType::Binary},
    {"VARBINARY", AccessFieldType::Binary},    {"TEXT", AccessFieldType::Text},
    {"CHAR", AccessFieldType::Text},           {"VARCHAR", AccessFieldType::Text},
    {"MEMO", AccessFieldType::Memo},           {"LONGTEXT", AccessFieldType::Memo},
    {"OLEOBJECT", AccessFieldType::OleObject}, {"LONGBINARY", AccessFieldType::OleObject},
    {"DECIMAL", AccessFieldType::Decimal},     {"NUMERIC", AccessFieldType::Decimal},
    {"BIGINT", AccessFieldType::BigInt},
}};

constexpr std::array<std::pair<AccessFieldType, const char*>, 13> kDeclared{{
    {AccessFieldType::YesNo, "BOOLEAN"},
    {AccessFieldType::Byte, "TINYINT"},
    {AccessFieldType::Integer, "SMALLINT"},
    {AccessFieldType::Long, "INT"},
    {AccessFieldType::Currency, "DECIMAL(19,4)"},
    {AccessFieldType::Single, "REAL"},
    {AccessFieldType::Double, "DOUBLE"},
    {AccessFieldType::DateTime, "DATETIME"},
    {AccessFieldType::Binary, "VARBINARY"},
    {AccessFieldType::Text, "TEXT"},
    {AccessFieldType::OleObject, "LONGBLOB"},
    {AccessFieldType::Memo, "LONGTEXT"},
    {AccessFieldType::BigInt, "BIGINT"},
}};

char UpperAscii(char16_t c) { return static_cast<char>(c >= u'a' && c <= u'z' ? c - 32 : c); }

}  // namespace

bool AccessFieldTypeFromJetWord(std::u16string_view word, AccessFieldType& type) {
  for (const JetWord& entry : kJetWords) {
    std::string_view candidate(entry.word);
    if (candidate.size() != word.size()) continue;
    bool same = true;
    for (size_t i = 0; i < word.size() && same; ++i) same = word[i] < 0x80 && UpperAscii(word[i]) == candidate[i];
    if (same) {
      type = entry.type;
      return true;
    }
  }
  return false;
}

std::string SqliteDeclaredType(AccessFieldType type, uint8_t precision, uint8_t scale) {
  if (type == AccessFieldType::Decimal)
    return "DECIMAL(" + std::to_string(precision) + "," + std::to_string(scale) + ")";
  for (const auto& [t, declared] : kDeclared)
    if (t == type) return declared;
  return "TEXT";
}

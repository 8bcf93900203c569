#include "recovery/QuerySqlText.h"

#include <algorithm>
#include <iterator>

#include "platform/core/WideText.h"

namespace querysql {

namespace {

// Words of the SQL language that a name must not be read as.
constexpr std::u16string_view kReservedWords[] = {
    u"ADD",       u"ALL",         u"ALTER",      u"AND",         u"ANY",        u"AS",      u"ASC",
    u"BETWEEN",   u"BY",          u"COLUMN",     u"CONSTRAINT",  u"CREATE",     u"DATABASE", u"DELETE",
    u"DESC",      u"DISALLOW",    u"DISTINCT",   u"DISTINCTROW", u"DROP",       u"EQV",     u"EXISTS",
    u"FOREIGN",   u"FROM",        u"FULL",       u"GROUP",       u"HAVING",     u"IGNORE",  u"IMP",
    u"IN",        u"INDEX",       u"INNER",      u"INSERT",      u"INTO",       u"IS",      u"JOIN",
    u"KEY",       u"LEFT",        u"LIKE",       u"MOD",         u"NOT",        u"NULL",    u"ON",
    u"OPTION",    u"OR",          u"ORDER",      u"OUTER",       u"OWNERACCESS", u"PARAMETERS", u"PERCENT",
    u"PIVOT",     u"PRIMARY",     u"PROCEDURE",  u"REFERENCES",  u"RIGHT",      u"SELECT",  u"SET",
    u"TABLE",     u"TOP",         u"TRANSFORM",  u"UNION",       u"UNIQUE",     u"UPDATE",  u"VALUES",
    u"WHERE",     u"WITH",        u"XOR",
};

bool IsAsciiWordCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

bool NeedsBrackets(const std::u16string& name) {
  if (name.empty()) return false;
  if (name.front() >= u'0' && name.front() <= u'9') return true;
  for (char16_t c : name) {
    // Letters beyond ASCII are letters of a name ("Handläggare").
    if (c < 0x80 ? !IsAsciiWordCharacter(c) : text::IsSpace(c)) return true;
  }
  const std::u16string upper = text::ToUpperAscii(name);
  return std::find(std::begin(kReservedWords), std::end(kReservedWords), upper) != std::end(kReservedWords);
}

// Digits, with at most one decimal point between them ("12.5" for a percentage).
bool IsCount(const std::u16string& n) {
  const size_t point = n.find(u'.');
  const auto digitsOnly = [](std::u16string_view digits) {
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    return !digits.empty() && std::all_of(digits.begin(), digits.end(), isDigit);
  };
  if (point == std::u16string::npos) return digitsOnly(n);
  return digitsOnly(std::u16string_view(n).substr(0, point)) && digitsOnly(std::u16string_view(n).substr(point + 1));
}

// A text literal: in single quotes, a quote inside doubled, so it ends where it should.
std::u16string Quoted(std::u16string_view text) {
  std::u16string quoted = u"'";
  for (char16_t c : text) {
    quoted += c;
    if (c == u'\'') quoted += c;
  }
  return quoted + u"'";
}

}  // namespace

std::vector<MSysQueryRow> RowsOf(const Groups& groups, int32_t attribute) {
  auto found = groups.find(attribute);
  if (found == groups.end()) return {};
  return {found->second.rbegin(), found->second.rend()};
}

void Cut(std::u16string& s, size_t k) { s.resize(s.size() > k ? s.size() - k : 0); }

bool IsBlank(const std::u16string& s) { return s.empty() || s == u" "; }

std::u16string SqlName(std::u16string_view name) {
  std::u16string trimmed = text::Trim(name);
  return NeedsBrackets(trimmed) ? u"[" + trimmed + u"]" : trimmed;
}

std::u16string JoinConditions(const std::vector<std::u16string>& conditions) {
  if (conditions.size() == 1) return conditions.front();
  std::u16string joined;
  for (const auto& condition : conditions) {
    if (!joined.empty()) joined += u" AND ";
    joined += u"(" + condition + u")";
  }
  return joined;
}

std::u16string TopValues(const MSysQueryRow& options) {
  if (!(options.Flag & (kTop | kPercent))) return u"";
  const std::u16string n = text::Trim(options.Name1);
  if (!IsCount(n)) return u"";
  return u"TOP " + n + (options.Flag & kPercent ? u" PERCENT " : u" ");
}

std::u16string InOtherDatabase(const MSysQueryRow& otherDatabase) {
  const std::u16string path = text::Trim(otherDatabase.Name1);
  std::u16string connect = text::Trim(otherDatabase.Expression);
  if (connect.empty()) connect = text::Trim(otherDatabase.Name2);
  if (path.empty() && connect.empty()) return u"";
  const std::u16string in = u" IN " + Quoted(path);
  if (connect.empty()) return in;
  // A "]" inside would end the brackets early; the quoted form holds any text.
  return in + (connect.find(u']') == std::u16string::npos ? u" [" + connect + u"]" : u" " + Quoted(connect));
}

std::u16string ParameterTypeName(int32_t flag) {
  switch (flag) {
    case 1: return u"Bit";
    case 2: return u"Byte";
    case 3: return u"Short";
    case 4: return u"Long";
    case 5: return u"Currency";
    case 6: return u"IEEESingle";
    case 7: return u"IEEEDouble";
    case 8: return u"DateTime";
    case 9: return u"Binary";
    case 10: return u"Text";
    case 11: return u"LongBinary";
    case 12: return u"Memo";
    case 15: return u"Guid";
    case 16: return u"BigInt";
    case 20: return u"Decimal";
    default: return u"Value";
  }
}

}  // namespace querysql

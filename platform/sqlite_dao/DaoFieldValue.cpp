#include "platform/sqlite_dao/DaoFieldValue.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/WideText.h"
#include "platform/sqlite_dao/CDaoException.h"
#include "platform/sqlite_dao/DaoConstants.h"

namespace {

[[noreturn]] void RefuseValue(std::u16string_view text) {
  throw CDaoException(daoerr::ConversionError, u"Data type conversion error: \"" + std::u16string(text) + u"\"");
}

[[noreturn]] void RefuseOverflow(std::u16string_view text) {
  throw CDaoException(daoerr::NumericOverflow, u"Numeric field overflow: \"" + std::u16string(text) + u"\"");
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::u16string_view Trimmed(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && text::IsSpace(s[b])) ++b;
  while (e > b && text::IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// A decimal number written as [sign]digits[.digits].
struct DecimalText {
  bool negative = false;
  std::string whole;     // without leading zeros
  std::string fraction;  // as written

  bool IsZero() const { return whole.empty() && fraction.find_first_not_of('0') == std::string::npos; }
  bool IsWhole() const { return fraction.find_first_not_of('0') == std::string::npos; }
  // The digits as written, without a sign "+" or leading zeros, and with a 0
  // before the point when no digit stands there.
  std::string Written() const {
    return (negative ? "-" : "") + (whole.empty() ? std::string("0") : whole) + (fraction.empty() ? "" : "." + fraction);
  }
  // The same value always gives the same text: no trailing zeros, no "-0".
  std::string Canonical() const {
    std::string f = fraction;
    while (!f.empty() && f.back() == '0') f.pop_back();
    if (IsZero()) return "0";
    return (negative ? "-" : "") + (whole.empty() ? std::string("0") : whole) + (f.empty() ? "" : "." + f);
  }
};

bool ParseDecimal(std::u16string_view s, DecimalText& out) {
  size_t i = 0;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) out.negative = s[i++] == u'-';
  size_t digits = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i, ++digits)
    if (!out.whole.empty() || s[i] != u'0') out.whole.push_back(static_cast<char>(s[i]));
  if (i < s.size() && s[i] == u'.') {
    for (++i; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i, ++digits)
      out.fraction.push_back(static_cast<char>(s[i]));
  }
  return digits > 0 && i == s.size();
}

// [sign]digits of at most 18 digits, the formatter's whole numbers, read in one pass.
bool ReadPlainWholeNumber(std::u16string_view s, int64_t& out) {
  size_t i = 0;
  const bool negative = i < s.size() && s[i] == u'-';
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) ++i;
  if (i == s.size() || s.size() - i > 18) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return false;
    v = v * 10 + (s[i] - u'0');
  }
  out = negative ? -v : v;
  return true;
}

int64_t WholeNumber(std::u16string_view text, std::u16string_view trimmed, int64_t lowest, int64_t highest) {
  int64_t v = 0;
  if (ReadPlainWholeNumber(trimmed, v) && v >= lowest && v <= highest) return v;
  DecimalText d;
  if (!ParseDecimal(trimmed, d) || d.fraction.find_first_not_of('0') != std::string::npos) RefuseValue(text);
  if (d.whole.size() > 18) RefuseOverflow(text);
  v = d.whole.empty() ? 0 : std::stoll(d.whole);
  if (d.negative) v = -v;
  if (v < lowest || v > highest) RefuseOverflow(text);
  return v;
}

// A whole number of up to 19 digits that fits a signed 64-bit integer.
int64_t BigWholeNumber(std::u16string_view text, std::u16string_view trimmed) {
  int64_t v = 0;
  if (ReadPlainWholeNumber(trimmed, v)) return v;
  DecimalText d;
  if (!ParseDecimal(trimmed, d) || !d.IsWhole()) RefuseValue(text);
  if (d.whole.size() > 19) RefuseOverflow(text);
  const unsigned long long magnitude = d.whole.empty() ? 0 : std::stoull(d.whole);
  constexpr unsigned long long kLargest = INT64_MAX;
  if (magnitude > kLargest + (d.negative ? 1 : 0)) RefuseOverflow(text);
  if (d.negative) return magnitude == kLargest + 1 ? INT64_MIN : -static_cast<int64_t>(magnitude);
  return static_cast<int64_t>(magnitude);
}

// Currency holds a signed 64-bit count of ten-thousandths.
void CheckCurrencyRange(std::u16string_view text, const DecimalText& d) {
  if (d.whole.size() > 15) RefuseOverflow(text);
  unsigned __int128 scaled = d.whole.empty() ? 0 : std::stoull(d.whole);
  std::string four = d.fraction.substr(0, 4);
  four.resize(4, '0');
  scaled = scaled * 10000 + std::stoul(four);
  const unsigned __int128 limit = d.negative ? 9223372036854775808ULL : 9223372036854775807ULL;
  if (scaled > limit) RefuseOverflow(text);
}

// A Currency or Decimal value as a number wherever SQLite can hold it exactly.
void SetExactNumber(std::u16string_view trimmed, const DecimalText& d, DaoFieldValue& value) {
  if (d.IsWhole() && d.whole.size() <= 19) {
    const unsigned long long magnitude = d.whole.empty() ? 0 : std::stoull(d.whole);
    constexpr unsigned long long kLargest = 9223372036854775807ULL;
    if (magnitude <= kLargest) {
      value.SetInteger(static_cast<int64_t>(d.negative ? -static_cast<int64_t>(magnitude) : magnitude));
      return;
    }
    if (d.negative && magnitude == kLargest + 1) {
      value.SetInteger(INT64_MIN);
      return;
    }
  }
  const std::string canonical = d.Canonical();
  double v = 0;
  const auto [end, ec] = std::from_chars(canonical.data(), canonical.data() + canonical.size(), v);
  if (ec == std::errc() && end == canonical.data() + canonical.size() && std::isfinite(v)) {
    // The shortest text that reads back as the double: the value every reader shows.
    char shortest[400];
    const auto printed = std::to_chars(shortest, shortest + sizeof shortest, v, std::chars_format::fixed);
    DecimalText back;
    if (printed.ec == std::errc() &&
        ParseDecimal(text::FromBytes(std::string_view(shortest, static_cast<size_t>(printed.ptr - shortest))), back) &&
        back.Canonical() == canonical) {
      value.SetReal(v);
      return;
    }
  }
  // Every digit as written, with a digit before the point as a number is read.
  const std::string digits = d.Written();
  value.SetBytes(std::span(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()));
}

// The usual Currency or Decimal text, without the general route above: at most 15
// digits (the whole part's leading zeros and the fraction's trailing ones not
// counted), at most 14 of them before the point. Such a value is within Currency's
// range, and no two such decimals share a double, so the double always reads back as
// the same decimal. It is digits / 10^scale, both exact in a double: the division,
// rounded once, gives the double nearest the decimal, as from_chars would.
bool SetShortDecimal(std::u16string_view s, DaoFieldValue& value) {
  static constexpr auto kPowers = [] {
    std::array<uint64_t, 16> powers{1};
    for (size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 10;
    return powers;
  }();
  constexpr size_t kMostDigits = 15, kMostWholeDigits = 14;
  size_t i = 0;
  const bool negative = i < s.size() && s[i] == u'-';
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) ++i;
  uint64_t digits = 0;
  size_t written = 0, wholeDigits = 0, scale = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i, ++written) {
    if (wholeDigits == 0 && s[i] == u'0') continue;
    if (++wholeDigits > kMostWholeDigits) return false;
    digits = digits * 10 + static_cast<uint64_t>(s[i] - u'0');
  }
  if (i < s.size() && s[i] == u'.') {
    ++i;
    for (size_t place = 1; i < s.size() && IsDigit(s[i]); ++i, ++place, ++written) {
      if (s[i] == u'0') continue;
      if (wholeDigits + place > kMostDigits) return false;
      digits = digits * kPowers[place - scale] + static_cast<uint64_t>(s[i] - u'0');
      scale = place;
    }
  }
  if (written == 0 || i != s.size()) return false;
  const auto magnitude = static_cast<int64_t>(digits);
  if (scale == 0) {
    value.SetInteger(negative ? -magnitude : magnitude);
  } else {
    const double v = static_cast<double>(digits) / static_cast<double>(kPowers[scale]);
    value.SetReal(negative ? -v : v);
  }
  return true;
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Reads 1 to maxDigits decimal digits at i.
bool ReadNumber(std::u16string_view s, size_t& i, size_t maxDigits, int& out) {
  size_t start = i;
  out = 0;
  while (i < s.size() && i - start < maxDigits && IsDigit(s[i])) out = out * 10 + (s[i++] - u'0');
  return i > start;
}

bool Expect(std::u16string_view s, size_t& i, char16_t c) {
  if (i >= s.size() || s[i] != c) return false;
  ++i;
  return true;
}

// The longest fraction of a second a time may carry: Access keeps 100-nanosecond ticks.
constexpr size_t kMostFractionDigits = 9;

// "HH:MM:SS", with ".digits" of a fraction of the second when there is one; the
// fraction's digits are kept as written.
bool ReadTime(std::u16string_view s, size_t& i, int& h, int& m, int& sec, std::u16string_view& fraction) {
  if (!(ReadNumber(s, i, 2, h) && Expect(s, i, u':') && ReadNumber(s, i, 2, m) && Expect(s, i, u':') &&
        ReadNumber(s, i, 2, sec) && h <= 23 && m <= 59 && sec <= 59))
    return false;
  fraction = {};
  if (i < s.size() && s[i] == u'.') {
    const size_t from = ++i;
    while (i < s.size() && IsDigit(s[i]) && i - from < kMostFractionDigits) ++i;
    if (i == from) return false;
    fraction = s.substr(from, i - from);
  }
  return true;
}

// The value's decimal digits, zero-padded to `width` (the read limits keep every
// part within its width).
char* PutDigits(char* out, int value, int width) {
  for (int k = width - 1; k >= 0; --k, value /= 10) out[k] = static_cast<char>('0' + value % 10);
  return out + width;
}

// The formatter's "MM/DD/YYYY", "HH:MM:SS" and "MM/DD/YYYY HH:MM:SS", or the ISO forms,
// as ISO-8601 text: "YYYY-MM-DD", "HH:MM:SS", "YYYY-MM-DD HH:MM:SS"; a time's fraction
// of the second ("HH:MM:SS.1234567") goes with it.
bool SetIsoDateTime(std::u16string_view s, DaoFieldValue& value) {
  int year = 0, month = 0, day = 0, h = 0, m = 0, sec = 0;
  std::u16string_view fraction;
  size_t i = 0;
  bool hasDate = false, hasTime = false;
  size_t colon = s.find(u':'), slash = s.find(u'/'), dash = s.find(u'-');
  if (slash != std::u16string_view::npos) {
    hasDate = ReadNumber(s, i, 2, month) && Expect(s, i, u'/') && ReadNumber(s, i, 2, day) && Expect(s, i, u'/') &&
              ReadNumber(s, i, 4, year);
    if (!hasDate) return false;
  } else if (dash != std::u16string_view::npos) {
    hasDate = ReadNumber(s, i, 4, year) && Expect(s, i, u'-') && ReadNumber(s, i, 2, month) && Expect(s, i, u'-') &&
              ReadNumber(s, i, 2, day);
    if (!hasDate) return false;
  }
  if (colon != std::u16string_view::npos) {
    if (hasDate && !Expect(s, i, u' ') && !Expect(s, i, u'T')) return false;
    hasTime = ReadTime(s, i, h, m, sec, fraction);
    if (!hasTime) return false;
  }
  if (i != s.size() || (!hasDate && !hasTime)) return false;
  if (hasDate && (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))) return false;
  char iso[20 + kMostFractionDigits];
  char* at = iso;
  if (hasDate) {
    at = PutDigits(at, year, 4);
    *at++ = '-';
    at = PutDigits(at, month, 2);
    *at++ = '-';
    at = PutDigits(at, day, 2);
  }
  if (hasDate && hasTime) *at++ = ' ';
  if (hasTime) {
    at = PutDigits(at, h, 2);
    *at++ = ':';
    at = PutDigits(at, m, 2);
    *at++ = ':';
    at = PutDigits(at, sec, 2);
    if (!fraction.empty()) *at++ = '.';
    for (char16_t digit : fraction) *at++ = static_cast<char>(digit);
  }
  value.SetText(std::string_view(iso, static_cast<size_t>(at - iso)));
  return true;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

}  // namespace

void DaoFieldValue::SetText(std::string_view utf8) {
  m_kind = Kind::Text;
  if (m_text.size() < utf8.size()) m_text.resize(utf8.size());
  std::copy(utf8.begin(), utf8.end(), m_text.begin());
  m_textLength = utf8.size();
}

void DaoFieldValue::SetText(std::u16string_view text) {
  m_kind = Kind::Text;
  const size_t room = text::kMostUtf8PerUnit * text.size();
  if (m_text.size() < room) m_text.resize(room);
  m_textLength = text::WriteUtf8(text, m_text.data());
}

void DaoFieldValue::Bind(sqlite3_stmt* stmt, int n) const {
  switch (m_kind) {
    case Kind::Null:
      sqlite3_bind_null(stmt, n);
      break;
    case Kind::Integer:
      sqlite3_bind_int64(stmt, n, m_integer);
      break;
    case Kind::Real:
      sqlite3_bind_double(stmt, n, m_real);
      break;
    case Kind::Text:
      sqlite3_bind_text(stmt, n, m_text.data(), static_cast<int>(m_textLength), SQLITE_STATIC);
      break;
    case Kind::Bytes:
      if (m_bytes.empty())
        sqlite3_bind_zeroblob(stmt, n, 0);  // a null pointer would bind NULL
      else
        sqlite3_bind_blob(stmt, n, m_bytes.data(), static_cast<int>(m_bytes.size()), SQLITE_STATIC);
      break;
  }
}

void ConvertFieldText(AccessFieldType type, std::u16string_view text, DaoFieldValue& value) {
  const std::u16string_view trimmed = Trimmed(text);
  switch (type) {
    case AccessFieldType::YesNo: {
      const std::u16string upper = text::ToUpperAscii(trimmed);
      if (upper == u"TRUE" || upper == u"YES" || upper == u"ON") {
        value.SetInteger(1);
        return;
      }
      if (upper == u"FALSE" || upper == u"NO" || upper == u"OFF") {
        value.SetInteger(0);
        return;
      }
      DecimalText d;
      if (!ParseDecimal(trimmed, d)) RefuseValue(text);
      value.SetInteger(d.IsZero() ? 0 : 1);
      return;
    }
    case AccessFieldType::Byte:
      value.SetInteger(WholeNumber(text, trimmed, 0, 255));
      return;
    case AccessFieldType::Integer:
      value.SetInteger(WholeNumber(text, trimmed, INT16_MIN, INT16_MAX));
      return;
    case AccessFieldType::Long:
      value.SetInteger(WholeNumber(text, trimmed, INT32_MIN, INT32_MAX));
      return;
    case AccessFieldType::BigInt:
      value.SetInteger(BigWholeNumber(text, trimmed));
      return;
    case AccessFieldType::Currency:
    case AccessFieldType::Decimal: {
      if (SetShortDecimal(trimmed, value)) return;
      DecimalText d;
      if (!ParseDecimal(trimmed, d)) RefuseValue(text);
      if (type == AccessFieldType::Currency) CheckCurrencyRange(text, d);
      SetExactNumber(trimmed, d, value);
      return;
    }
    case AccessFieldType::Single:
    case AccessFieldType::Double: {
      // The formatter's numbers are short ASCII texts: narrowed on the stack.
      char stack[64];
      std::string heap;
      std::string_view narrow;
      if (trimmed.size() <= sizeof stack &&
          std::all_of(trimmed.begin(), trimmed.end(), [](char16_t c) { return c < 0x80; })) {
        std::copy(trimmed.begin(), trimmed.end(), stack);
        narrow = std::string_view(stack, trimmed.size());
      } else {
        heap = text::ToUtf8(trimmed);
        narrow = heap;
      }
      double v = 0;
      const char* end = narrow.data() + narrow.size();
      auto [ptr, ec] = std::from_chars(narrow.data(), end, v);
      if (narrow.empty() || ptr != end || ec == std::errc::invalid_argument) RefuseValue(text);
      if (ec == std::errc::result_out_of_range) RefuseOverflow(text);
      if (std::isnan(v))
        value.SetText(narrow);  // SQLite would store a NaN as NULL
      else
        value.SetReal(v);
      return;
    }
    case AccessFieldType::DateTime:
      if (!SetIsoDateTime(trimmed, value)) RefuseValue(text);
      return;
    case AccessFieldType::Binary: {
      if (trimmed.size() < 2 || trimmed[0] != u'0' || (trimmed[1] != u'x' && trimmed[1] != u'X') ||
          trimmed.size() % 2 != 0)
        RefuseValue(text);
      for (size_t i = 2; i < trimmed.size(); ++i)
        if (HexDigit(trimmed[i]) < 0) RefuseValue(text);
      std::vector<uint8_t>& bytes = value.SetBytes();
      for (size_t i = 2; i < trimmed.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(HexDigit(trimmed[i]) * 16 + HexDigit(trimmed[i + 1])));
      return;
    }
    case AccessFieldType::Text:
    case AccessFieldType::Memo:
    case AccessFieldType::OleObject:
      value.SetText(text);  // with its blanks
      return;
  }
  RefuseValue(text);
}

void ConvertFieldBytes(AccessFieldType type, std::span<const uint8_t> bytes, DaoFieldValue& value) {
  if (type != AccessFieldType::OleObject && type != AccessFieldType::Binary)
    throw CDaoException(daoerr::ConversionError, u"Data type conversion error: bytes for a non-binary field");
  value.SetBytes(bytes);
}

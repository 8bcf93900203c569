#pragma once
// One form for a column's values as three readers give them: the engine's texts (the
// formatter's mode 1, which the writer stores), the new database's typed values and
// mdb-export's fields. Values that stand for the same thing get the same form:
// texts exact, integers and Yes/No as decimal integers, Currency and Numeric as exact
// decimals, doubles to 15 significant digits, dates as the instant
// "YYYY-MM-DD HH:MM:SS", bytes as upper-case hexadecimal digits.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/records/MdbFieldValue.h"
#include "platform/core/WideText.h"
#include "tests/support/SqliteProbe.h"

namespace normal {

enum class Kind { Text, Integer, YesNo, Exact, Single, Double, Date, Bytes, Guid, Other };

// What a column of the type byte holds.
inline Kind KindOf(uint8_t type) {
  switch (type) {
    case 1:
      return Kind::YesNo;
    case 2:
    case 3:
    case 4:
    case 18:  // a complex column's key
    case 19:  // BigInt
      return Kind::Integer;
    case 5:
    case 16:
      return Kind::Exact;
    case 6:
      return Kind::Single;
    case 7:
      return Kind::Double;
    case 8:
    case 20:  // extended date/time
      return Kind::Date;
    case 9:
    case 11:
      return Kind::Bytes;
    case 10:
    case 12:
      return Kind::Text;
    case 15:
      return Kind::Guid;
    default:
      return Kind::Other;
  }
}

// No value: a null, and an empty text (the writer stores neither).
inline const std::string kNone = "(none)";

// "[-]digits[.digits]" without trailing zeros after the point, "0" for zero; a text
// that is no decimal stays itself, marked.
inline std::string ExactDecimal(const std::string& text) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative || (!text.empty() && text[0] == '+')) ++i;
  std::string whole, fraction;
  for (; i < text.size() && isdigit(static_cast<unsigned char>(text[i])); ++i)
    if (!whole.empty() || text[i] != '0') whole += text[i];
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && isdigit(static_cast<unsigned char>(text[i])); ++i) fraction += text[i];
  if (i != text.size() || text.empty()) return "not a decimal: " + text;
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (whole.empty() && fraction.empty()) return "0";
  return (negative ? "-" : "") + (whole.empty() ? "0" : whole) + (fraction.empty() ? "" : "." + fraction);
}

inline std::string RealDigits(double v, int significant) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", significant, v);
  return buffer;
}

inline std::string RealText(Kind kind, const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end) return "not a number: " + text;
  return RealDigits(v, kind == Kind::Single ? 7 : 15);
}

// The engine's "MM/DD/YYYY HH:MM:SS", "MM/DD/YYYY" or "HH:MM:SS", the new database's
// ISO forms and mdb-export's full form, as one instant: a date alone is at midnight,
// a time alone on Access's day 0, 12/30/1899. A fraction of the second stays, digit
// for digit.
inline std::string Instant(std::string text) {
  std::string fraction;
  if (const size_t point = text.rfind('.'); point != std::string::npos && point > text.rfind(':') &&
                                            text.rfind(':') != std::string::npos) {
    fraction = text.substr(point);
    text.resize(point);
  }
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  char buffer[64];
  auto full = [&] {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
    return std::string(buffer) + fraction;
  };
  if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%c", &mo, &d, &y, &h, &mi, &s, &tail) == 6) return full();
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) == 6) return full();
  h = mi = s = 0;
  if (std::sscanf(text.c_str(), "%d/%d/%d%c", &mo, &d, &y, &tail) == 3) return full();
  if (std::sscanf(text.c_str(), "%d-%d-%d%c", &y, &mo, &d, &tail) == 3) return full();
  y = 1899, mo = 12, d = 30;
  if (std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &mi, &s, &tail) == 3) return full();
  return "not a date: " + text;
}

inline std::string UpperHex(std::string hex) {
  for (char& c : hex) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return hex;
}

// A text in the column's kind: what every reader's text goes through last.
inline std::string FromText(Kind kind, const std::string& text) {
  if (text.empty()) return kNone;
  switch (kind) {
    case Kind::YesNo:
      return text == "0" || text == "False" ? "0" : text == "-1" || text == "1" || text == "True" ? "1" : "? " + text;
    case Kind::Exact:
      return ExactDecimal(text);
    case Kind::Single:
    case Kind::Double:
      return RealText(kind, text);
    case Kind::Date:
      return Instant(text);
    case Kind::Bytes:
      return UpperHex(text);
    case Kind::Guid: {
      // Its 32 hexadecimal digits: mdb-export leaves out the last dash.
      std::string digits;
      for (char c : UpperHex(text))
        if (c != '{' && c != '}' && c != '-') digits += c;
      return digits;
    }
    case Kind::Integer:
    case Kind::Text:
    case Kind::Other:
      break;
  }
  return text;
}

// The engine's mode-1 text; for Bytes columns the caller passes the hexadecimal
// digits of the gathered bytes (OLE Object) or the text without its "0x" (Binary).
// One blank is the formatter's text for a missing value.
inline std::string FromEngine(Kind kind, const std::string& text) {
  if (text == " ") return kNone;
  return FromText(kind, text);
}

// The text whose bytes the hexadecimal digits give.
inline std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

inline std::string Hex(const uint8_t* bytes, size_t count) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// A value of a row the engine read, as the writer gets it: the formatter's mode-1
// text, or for an OLE Object the bytes it gathered into the value.
inline std::string FromEngineValue(uint8_t type, const std::u16string& cell, const MdbFieldValue& value) {
  if (type == 11) {
    if (!value.data || value.offset < 0 || value.length <= value.offset) return kNone;
    return Hex(value.data + value.offset, static_cast<size_t>(value.length - value.offset));
  }
  std::string text = text::ToUtf8(cell);
  if (type == 9 && text.starts_with("0x")) text.erase(0, 2);
  // The formatter's one blank for a missing value is also the text of a Text value
  // of one blank, which the value's length tells apart.
  if (type == 10 && text == " " && !value.isNull && value.length >= 1 && value.length <= 3) return text;
  return FromEngine(KindOf(type), text);
}

// Whether the new database may give a value of the type byte this storage class
// (typeof's name): numbers for numbers, a blob for the digits of a Currency or
// Numeric value no double holds, texts for texts and dates, blobs for bytes. Only a
// Yes/No value is never null. Jet 3 has no Numeric type: its type 16 is a text.
inline bool StorageFits(uint8_t type, bool jet3, const std::string& storage) {
  if (storage == "null") return type != 1;
  switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 18:
    case 19:
      return storage == "integer";
    case 5:
      return storage == "integer" || storage == "real" || storage == "blob";
    case 6:
    case 7:
      return storage == "real" || storage == "text";  // a NaN is kept as its text
    case 9:
    case 11:
      return storage == "blob";
    case 16:
      return jet3 ? storage == "text" : storage == "integer" || storage == "real" || storage == "blob";
    default:
      return storage == "text";
  }
}

// An mdb-export field. Its binary mode gives a GUID as the hexadecimal digits of its
// text "{...}".
inline std::string FromReference(Kind kind, const std::optional<std::string>& field) {
  if (!field) return kNone;
  if (kind == Kind::Guid && !field->starts_with("{")) return FromText(kind, FromHex(*field));
  return FromText(kind, *field);
}

// A value of the new database.
inline std::string FromStored(Kind kind, const TypedValue& value) {
  if (value.type == "null") return kNone;
  if (kind == Kind::Exact && value.type == "real") {
    // The shortest fixed-point text that reads back as the double.
    double v = 0;
    std::from_chars(value.value.data(), value.value.data() + value.value.size(), v);
    char buffer[400];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed).ptr;
    return ExactDecimal(std::string(buffer, end));
  }
  // The digits of a value no double holds, as text in a blob.
  if (kind == Kind::Exact && value.type == "blob") return ExactDecimal(FromHex(value.value));
  return FromText(kind, value.value);
}

}  // namespace normal

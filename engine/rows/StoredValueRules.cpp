#include "engine/rows/StoredValueRules.h"

#include <cmath>

#include "engine/format/JetLayout.h"

namespace {

// The days of 100-01-01 and 9999-12-31, counted from 1899-12-30.
constexpr double kFirstAccessDay = -657434;
constexpr double kLastAccessDay = 2958465;

}  // namespace

bool IsAccessDay(double days) {
  if (!std::isfinite(days)) return false;
  const double day = std::trunc(days);
  return day >= kFirstAccessDay && day <= kLastAccessDay;
}

bool HasControlCharacter(std::u16string_view text) {
  for (const char16_t c : text) {
    if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0x7F) return true;
  }
  return false;
}

size_t ValueSizeOfType(uint8_t type) {
  switch (type) {
    case jet::kTypeByte: return 1;
    case jet::kTypeInteger: return 2;
    case jet::kTypeLong:
    case jet::kTypeSingle:
    case jet::kTypeAttachment: return 4;
    case jet::kTypeCurrency:
    case jet::kTypeDouble:
    case jet::kTypeDateTime:
    case jet::kTypeBigInt: return 8;
    case jet::kTypeGuid: return 16;
    default: return 0;
  }
}

const char16_t* TypeNameForLog(uint8_t type) {
  switch (type) {
    case jet::kTypeYesNo: return u"Yes/No";
    case jet::kTypeByte: return u"Byte";
    case jet::kTypeInteger: return u"Integer";
    case jet::kTypeLong: return u"Long Integer";
    case jet::kTypeCurrency: return u"Currency";
    case jet::kTypeSingle: return u"Single";
    case jet::kTypeDouble: return u"Double";
    case jet::kTypeDateTime: return u"Date/Time";
    case jet::kTypeBinary: return u"Binary";
    case jet::kTypeText: return u"Text";
    case jet::kTypeOle: return u"OLE Object";
    case jet::kTypeMemo: return u"Memo";
    case jet::kTypeGuid: return u"Replication ID";
    case jet::kTypeNumeric: return u"Decimal";
    case jet::kTypeAttachment: return u"Attachment";
    case jet::kTypeBigInt: return u"Large Number";
    case jet::kTypeExtendedDateTime: return u"Date/Time Extended";
    default: return u"unknown type";
  }
}

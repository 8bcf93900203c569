#include "engine/values/FieldFormatter.h"

#include <charconv>
#include <cstring>

#include "engine/MdbParent.h"
#include "engine/jet4/Jet4Layout.h"
#include "engine/pages/SharedFile.h"
#include "engine/rows/RowValues.h"
#include "engine/values/DateTimeText.h"
#include "engine/values/DecimalDigits.h"
#include "engine/values/FixedDecimalText.h"
#include "platform/core/WideText.h"

namespace {

bool IsNumberType(int8_t type) {
  return (type >= jet::kTypeByte && type <= jet::kTypeDouble) || type == jet::kTypeNumeric;
}

// Replaces a calculated column's stored value by the result after its prefix; a
// value too short to hold the prefix loses its data.
void UnwrapCalculatedValue(MdbParent& engine, MdbFieldValue& value) {
  if (!value.data || value.isNull) return;
  const ByteView stored = StoredValueBytes(value);
  uint32_t resultLength = 0;
  if (value.length < jet4::kCalculatedPrefix || !stored.u32(jet4::kCalculatedLengthAt, resultLength)) {
    engine.FreeBuffer(value.data);
    value.data = nullptr;
    value.length = 0;
    return;
  }
  const uint32_t room = static_cast<uint32_t>(value.length - jet4::kCalculatedPrefix);
  if (resultLength > room) resultLength = room;
  auto* result = static_cast<uint8_t*>(AllocEngineBuffer(resultLength + 2));
  stored.copy(jet4::kCalculatedPrefix, resultLength, result);
  engine.FreeBuffer(value.data);
  value.data = result;
  value.length = static_cast<int32_t>(resultLength);
}

// A calculated Memo result is a long value: its stored bytes (the prefix and the
// result) are gathered as an OLE value's are, into the value's own buffer.
void GatherCalculatedLongValue(MdbParent& engine, unsigned index, MdbFieldValue* row, int page) {
  MdbFieldValue& value = row[index];
  if (!value.data || value.isNull) return;
  engine.ReadOleValue(static_cast<int>(index), row, page);
  if (!value.data || value.offset <= 0) return;
  const ByteView gathered(value.data, value.length > 0 ? static_cast<size_t>(value.length) : 0);
  const ByteView stored = gathered.sub(static_cast<size_t>(value.offset), gathered.size() - static_cast<size_t>(value.offset));
  auto* bytes = static_cast<uint8_t*>(AllocEngineBuffer(stored.size() + 2));
  stored.copy(0, stored.size(), bytes);
  engine.FreeBuffer(value.data);
  value.data = bytes;
  value.offset = 0;
  value.length = static_cast<int32_t>(stored.size());
}

// The new database gets every digit a Single or Double holds ("%f" keeps six
// decimals, which turns 1e-7 into 0): the shortest text that reads back as the
// same value.
template <class Real>
std::u16string ShortestRealText(Real v) {
  char buf[64];
  auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  return text::FromBytes(std::string_view(buf, static_cast<size_t>(end - buf)));
}

std::u16string YesNoText(bool yes, int mode) {
  if (mode == FormatInsert) return yes ? u"-1" : u"0";
  return yes ? u"True" : u"False";
}

std::u16string TypeText(MdbParent& engine, const FormatterRules& rules, const ColumnFacts& column,
                        unsigned index, MdbFieldValue* row, int page, int mode) {
  MdbFieldValue& value = row[index];
  const int8_t type = column.type;
  if (rules.emptyWithoutData && !value.data && type != jet::kTypeYesNo) return u"";
  const bool present = value.data && !value.isNull;
  const ByteView bytes = StoredValueBytes(value);
  const bool shortValue = value.length >= 0 && value.length <= rules.longestShortValue;

  if (column.calculated) {
    // The stored result decides where it does not fit the column's type: a single
    // byte is a Yes/No result, 16 bytes a decimal. A Memo result was gathered whole.
    if (type == jet::kTypeMemo) return present ? engine.DecodeTextValue(row, static_cast<int>(index), page) : u" ";
    if (type == jet::kTypeYesNo) return YesNoText(present && bytes.u8or(0, 0) != 0, mode);
    if (present && IsNumberType(type) && value.length == 1) return YesNoText(bytes.u8or(0, 0) != 0, mode);
    if (present && IsNumberType(type) && value.length == 16) return DecimalText(bytes);
  }

  switch (type) {
    case jet::kTypeYesNo:
      return YesNoText(!value.isNull, mode);
    case jet::kTypeByte:
      // The first byte, whatever the stored length.
      if (present) return text::Number(ByteView(value.data, bytes.size() + 1).u8or(0, 0));
      break;
    case jet::kTypeInteger:
      if (present && value.length == 2) return text::Number(static_cast<int16_t>(bytes.u16or(0, 0)));
      break;
    case jet::kTypeLong:
      if (present && value.length == 4) return text::Number(static_cast<int32_t>(bytes.u32or(0, 0)));
      break;
    case jet::kTypeCurrency:
      if (present && value.length == 8) return engine.FormatCurrencyValue(row, static_cast<int>(index));
      break;
    case jet::kTypeSingle:
      if (present && value.length == 4) {
        float f;
        const uint32_t raw = bytes.u32or(0, 0);
        std::memcpy(&f, &raw, sizeof f);
        if (mode == FormatInsert) return ShortestRealText(f);
        return FixedSixDecimalsText(static_cast<double>(f));
      }
      break;
    case jet::kTypeDouble:
      if (present && value.length == 8) {
        double d;
        uint64_t raw = 0;
        bytes.u64(0, raw);
        std::memcpy(&d, &raw, sizeof d);
        if (mode == FormatInsert) return ShortestRealText(d);
        return FixedSixDecimalsText(d);
      }
      break;
    case jet::kTypeDateTime:
      if (present && value.length == 8) return engine.FormatDateTimeValue(row, static_cast<int>(index));
      break;
    case jet::kTypeBinary:
      if (present && shortValue) return HexText(bytes);
      break;
    case jet::kTypeText:
      if (present && shortValue) return engine.DecodeTextValue(row, static_cast<int>(index), page);
      break;
    case jet::kTypeOle: {
      const bool gatherable = present && value.length >= 0;
      if (rules.oleTextNeedsValue && !gatherable) break;
      if (present && mode == FormatInsert) engine.ReadOleValue(static_cast<int>(index), row, page);
      return u"OLE";
    }
    case jet::kTypeMemo:
      if (present && value.length >= 0) return engine.ReadMemoValue(static_cast<int>(index), row, page);
      break;
    case jet::kTypeGuid:
      if (present && value.length == 16) return GuidText(bytes);
      break;
    case jet::kTypeNumeric:
      if (!rules.hasNumeric) return present && shortValue ? HexText(bytes) : u" ";
      if (present && value.length >= 17) return FormatNumericValue(bytes, column.scale);
      break;
    case jet::kTypeAttachment:
      // The row holds the key of its rows in a hidden table: the new database keeps
      // it, so that those rows still find their owner.
      if (present && mode != FormatInsert) return u"Attachement";
      if (present && value.length == 4) return text::Number(static_cast<int32_t>(bytes.u32or(0, 0)));
      break;
    case jet::kTypeBigInt:
      if (present && value.length == 8) {
        uint64_t raw = 0;
        bytes.u64(0, raw);
        return text::Number(static_cast<int64_t>(raw));
      }
      break;
    case jet::kTypeExtendedDateTime:
      if (present) return ExtendedDateTimeText(bytes);
      break;
    default:
      // A type this program does not know: its bytes, as for Binary.
      if (present && shortValue) return HexText(bytes);
      break;
  }
  return u" ";
}

}  // namespace

std::u16string FormatFieldText(MdbParent& engine, const FormatterRules& rules, const ColumnFacts& column,
                               unsigned columnIndex, MdbFieldValue* row, int page, int mode) {
  MdbFieldValue& value = row[columnIndex];
  if (column.calculated && column.type == jet::kTypeMemo) GatherCalculatedLongValue(engine, columnIndex, row, page);
  if (column.calculated) UnwrapCalculatedValue(engine, value);
  std::u16string text = TypeText(engine, rules, column, columnIndex, row, page, mode);
  // An OLE value gathered for the writer stays with the value; the writer releases it.
  if (column.type != jet::kTypeOle || mode != FormatInsert) {
    engine.FreeBuffer(value.data);
    value.data = nullptr;
  }
  return text;
}

std::u16string FormatCurrencyValueShared(MdbFieldValue* row, int column) {
  if (!row || column < 0) return u" ";
  return CurrencyText(StoredValueBytes(row[column]));
}

std::u16string FormatDateTimeValueShared(MdbFieldValue* row, int column) {
  if (!row || column < 0) return u" ";
  return DateTimeValueText(row[column]);
}

std::u16string DecodeTextValueShared(MdbFieldValue* row, int column, std::u16string (*decode)(ByteView value)) {
  if (!row || column < 0 || !row[column].data || row[column].length < 0) return u" ";
  return decode(StoredValueBytes(row[column]));
}

std::u16string DateTimeValueText(const MdbFieldValue& value) {
  uint64_t raw = 0;
  if (!StoredValueBytes(value).u64(0, raw)) return u" ";
  double days;
  std::memcpy(&days, &raw, sizeof days);
  return OleDateText(days);
}

std::u16string GuidText(ByteView b) {
  uint8_t g[16];
  if (!b.copy(0, 16, g)) return u" ";
  return text::Format(u"{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g[3], g[2], g[1],
                      g[0], g[5], g[4], g[7], g[6], g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
}

std::u16string HexText(ByteView bytes) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string out(2 + 2 * bytes.size(), u'0');
  out[1] = u'x';
  size_t at = 2;
  for (const uint8_t b : bytes.bytes()) {
    out[at++] = kDigits[b >> 4];
    out[at++] = kDigits[b & 0xF];
  }
  return out;
}

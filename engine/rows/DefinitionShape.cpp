#include "engine/rows/DefinitionShape.h"

#include <cstring>

#include "engine/format/JetLayout.h"
#include "engine/rows/RowValues.h"
#include "engine/rows/StoredValueRules.h"

namespace {

// The bytes of the column's value in the row; false when the row holds no value
// for it (null, a column added after the row was written, a Yes/No bit).
bool ValueBytes(ByteView row, const RowShape& shape, const TypedColumn& column, ByteView& bytes) {
  if (column.number >= shape.storedColumns || !NullBitmapBitSet(shape.bitmap, column.number)) return false;
  if (column.fixed) {
    if (column.type == jet::kTypeYesNo) return false;
    bytes = row.sub(shape.fixedAreaAt + column.fixedAt, column.length);
    return true;
  }
  const std::vector<size_t>& offsets = shape.variableOffsets;
  if (!shape.hasVariableTable || static_cast<size_t>(column.varIndex) + 1 >= offsets.size()) return false;
  const size_t from = offsets[column.varIndex];
  const size_t to = offsets[column.varIndex + 1u];
  if (to < from) return false;
  bytes = row.sub(from, to - from);
  return true;
}

bool DateFits(ByteView bytes) {
  uint64_t raw = 0;
  if (!bytes.u64(0, raw)) return false;
  double days = 0;
  std::memcpy(&days, &raw, sizeof days);
  return IsAccessDay(days);
}

// The 12 bytes a row keeps for a Memo or OLE Object value say where the value lies:
// behind them (exactly their length of bytes), or in long-value rows (nothing
// behind them). Both marks at once say nothing.
bool LongValueHeaderFits(ByteView bytes) {
  uint32_t head = 0;
  uint16_t flags = 0;
  if (bytes.size() < jet::kLongValueHeaderSize || !bytes.u32(0, head) || !bytes.u16(jet::kLongValueFlagsAt, flags))
    return false;
  const bool inlineValue = flags & jet::kLongValueInline;
  if (inlineValue && (flags & jet::kLongValueOneRow)) return false;
  if (!inlineValue) return bytes.size() == jet::kLongValueHeaderSize;
  return (head & jet::kLongValueLengthBits) == bytes.size() - jet::kLongValueHeaderSize;
}

using ValueFit = DefinitionShape::ValueFit;

ValueFit TextFit(const std::u16string& text) { return HasControlCharacter(text) ? ValueFit::Doubtful : ValueFit::Fits; }

ValueFit ValueFits(const TypedColumn& column, ByteView bytes, TextDecoder decodeText) {
  // A type of one size keeps that size in the variable-length area too.
  const size_t size = ValueSizeOfType(column.type);
  if (!column.fixed && size != 0 && !bytes.empty() && bytes.size() != size) return ValueFit::RuledOut;
  switch (column.type) {
    case jet::kTypeDateTime:
      return bytes.size() != sizeof(double) || DateFits(bytes) ? ValueFit::Fits : ValueFit::RuledOut;
    case jet::kTypeText:
      return TextFit(decodeText(bytes));
    case jet::kTypeMemo:
      if (bytes.empty()) return ValueFit::Fits;
      if (!LongValueHeaderFits(bytes)) return ValueFit::RuledOut;
      return TextFit(decodeText(bytes.sub(jet::kLongValueHeaderSize, bytes.size() - jet::kLongValueHeaderSize)));
    case jet::kTypeOle:
      return bytes.empty() || LongValueHeaderFits(bytes) ? ValueFit::Fits : ValueFit::RuledOut;
    default:
      return ValueFit::Fits;
  }
}

}  // namespace

ValueFit DefinitionShape::ValuesFit(ByteView row, const RowShape& shape, TextDecoder decodeText) const {
  ValueFit fit = ValueFit::Fits;
  for (const TypedColumn& column : m_values) {
    ByteView bytes;
    if (column.calculated || !ValueBytes(row, shape, column, bytes)) continue;
    const ValueFit value = ValueFits(column, bytes, decodeText);
    if (value == ValueFit::RuledOut) return value;
    if (value == ValueFit::Doubtful) fit = value;
  }
  return fit;
}

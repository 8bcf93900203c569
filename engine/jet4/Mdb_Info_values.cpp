// Value texts: the formatter's type table and the conversions beneath it.
#include "engine/jet4/Mdb_Info.h"
#include "engine/values/DecimalDigits.h"
#include "engine/values/FieldFormatter.h"
#include "engine/values/TextDecoding.h"

namespace {

constexpr FormatterRules kJet4Rules{
    .longestShortValue = jet4::kLongestShortValue,
    .emptyWithoutData = false,
    .oleTextNeedsValue = false,
    .hasNumeric = true,
};

}  // namespace

std::u16string Mdb_Info::FormatFieldValue(unsigned column, MdbFieldValue* row, int page, int mode) {
  if (!row || column >= m_vecColumns4.size()) return u"";
  const Jet4ColumnDescriptor& desc = m_vecColumns4[column].desc;
  const ColumnFacts facts{
      .type = static_cast<int8_t>(ColumnType(column)),
      .scale = desc.scale,
      .calculated = (desc.flags2 & jet4::kCalculatedColumnBits) == jet4::kCalculatedColumnBits,
  };
  return FormatFieldText(*this, kJet4Rules, facts, column, row, page, mode);
}

std::u16string Mdb_Info::FormatCurrencyValue(MdbFieldValue* row, int column) {
  return FormatCurrencyValueShared(row, column);
}

std::u16string Mdb_Info::FormatDateTimeValue(MdbFieldValue* row, int column) {
  return FormatDateTimeValueShared(row, column);
}

std::u16string Mdb_Info::DecodeTextValue(MdbFieldValue* row, int column, int) {
  return DecodeTextValueShared(row, column, DecodeJet4Text);
}

int Mdb_Info::MultiplyDecimalDigits(uint8_t* accumulator, int multiplier, const uint8_t* digits) {
  return MultiplyDecimalDigits20(accumulator, multiplier, digits,
                                 [this](uint8_t* d) { return PropagateDecimalCarry(d); });
}

int Mdb_Info::PropagateDecimalCarry(uint8_t* digits) { return PropagateDecimalCarry20(digits); }

void Mdb_Info::TrimTrailingZeros(char* buffer, int length) { ::TrimTrailingZeros(buffer, length); }

std::u16string Mdb_Info::FormatDollarAmount(uint8_t* digits, int scale, char* buffer) {
  return ::FormatDollarAmount(digits, scale, buffer);
}

bool Mdb_Info::CompareBytes(const uint8_t* a, const uint8_t* b, int count) { return ::CompareBytes(a, b, count); }

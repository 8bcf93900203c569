// Value texts of Jet 3: the shared type table with 255-byte Text and Binary values,
// no Numeric type and single-byte text.
#include "engine/jet3/Mdb3_Info.h"
#include "engine/values/DecimalDigits.h"
#include "engine/values/FieldFormatter.h"
#include "engine/values/TextDecoding.h"

namespace {

constexpr FormatterRules kJet3Rules{
    .longestShortValue = jet3::kLongestShortValue,
    .emptyWithoutData = true,
    .oleTextNeedsValue = true,
    .hasNumeric = false,
};

}  // namespace

std::u16string Mdb3_Info::FormatFieldValue(unsigned column, MdbFieldValue* row, int page, int mode) {
  // Callers pass loaded columns only; anything else still gets the empty text.
  if (!row || column >= m_vecColumns3.size()) return u"";
  const Jet3ColumnDescriptor& desc = m_vecColumns3[column].desc;
  const ColumnFacts facts{.type = static_cast<int8_t>(desc.type), .scale = 0, .calculated = false};
  return FormatFieldText(*this, kJet3Rules, facts, column, row, page, mode);
}

std::u16string Mdb3_Info::FormatCurrencyValue(MdbFieldValue* row, int column) {
  return FormatCurrencyValueShared(row, column);
}

std::u16string Mdb3_Info::FormatDateTimeValue(MdbFieldValue* row, int column) {
  return FormatDateTimeValueShared(row, column);
}

std::u16string Mdb3_Info::DecodeTextValue(MdbFieldValue* row, int column, int) {
  return DecodeTextValueShared(row, column, DecodeJet3Text);
}

int Mdb3_Info::MultiplyDecimalDigits(uint8_t* accumulator, int multiplier, const uint8_t* digits) {
  return MultiplyDecimalDigits20(accumulator, multiplier, digits,
                                 [this](uint8_t* d) { return PropagateDecimalCarry(d); });
}

int Mdb3_Info::PropagateDecimalCarry(uint8_t* digits) { return PropagateDecimalCarry20(digits); }

void Mdb3_Info::TrimTrailingZeros(char* buffer, int length) { ::TrimTrailingZeros(buffer, length); }

std::u16string Mdb3_Info::FormatDollarAmount(uint8_t* digits, int scale, char* buffer) {
  return ::FormatDollarAmount(digits, scale, buffer);
}

bool Mdb3_Info::CompareBytes(const uint8_t* a, const uint8_t* b, int count) { return ::CompareBytes(a, b, count); }

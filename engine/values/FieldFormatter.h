#pragma once
// The value formatter's type table, shared by both engines: one value of a cracked
// row becomes the wide text that the preview, the writer and the export use.
#include <cstdint>
#include <string>

#include "engine/format/JetLayout.h"
#include "engine/records/MdbFieldValue.h"
#include "platform/core/ByteView.h"

class MdbParent;

// Where the engines' type tables differ.
struct FormatterRules {
  int32_t longestShortValue;  // bytes of the longest Text or Binary value
  bool emptyWithoutData;      // a value without data bytes reads "" (Jet 3) instead of " "
  bool oleTextNeedsValue;     // "OLE" only for a present, non-null value (Jet 3)
  bool hasNumeric;            // the Numeric type exists (not in Jet 3)
};

// What the table reads of a column's descriptor.
struct ColumnFacts {
  int8_t type;       // the type byte, read as signed (a calculated column's: its result's)
  uint8_t scale;     // Numeric
  bool calculated;   // ACE calculated column: its value follows a 20-byte prefix (a Memo
                     // result: in a long value, whose bytes begin with the prefix)
};


// The text of row[column] by the column's type, then the value's buffer released
// (an OLE value gathered for the writer in mode 1 stays with the value). The engine
// supplies the operations the table calls: DecodeTextValue, FormatCurrencyValue,
// FormatDateTimeValue, ReadMemoValue, ReadOleValue and FreeBuffer.
std::u16string FormatFieldText(MdbParent& engine, const FormatterRules& rules, const ColumnFacts& column,
                               unsigned columnIndex, MdbFieldValue* row, int page, int mode);

// FormatCurrencyValue, FormatDateTimeValue and DecodeTextValue of both engines: the
// value's text; " " without a row or for a negative column (and, for the text, for
// a value without bytes). `decode` is the generation's text decoding.
std::u16string FormatCurrencyValueShared(MdbFieldValue* row, int column);
std::u16string FormatDateTimeValueShared(MdbFieldValue* row, int column);
std::u16string DecodeTextValueShared(MdbFieldValue* row, int column, std::u16string (*decode)(ByteView value));

// The text of a Date/Time value's 8 bytes; " " when it holds fewer.
std::u16string DateTimeValueText(const MdbFieldValue& value);
// "{33221100-5544-7766-8899-AABBCCDDEEFF}" of the 16 stored bytes.
std::u16string GuidText(ByteView sixteenBytes);
// "0x" and two uppercase hexadecimal digits per byte.
std::u16string HexText(ByteView bytes);

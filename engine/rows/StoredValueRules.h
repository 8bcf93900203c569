#pragma once
// What the Access file format lets a stored value be, by its column's type: the
// rules that tell the bytes of another kind of value (or of no value at all) from a
// value of the column.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/jet4/Jet4Layout.h"

// A Date/Time value: days counted from 1899-12-30, a day of the years 100 to 9999
// (the fraction is the time of day, on either side of day 0).
bool IsAccessDay(double days);

// Control characters no code page gives a letter: texts of Access hold none but
// tab, line feed and carriage return.
bool HasControlCharacter(std::u16string_view text);

// The bytes a value of the type takes, whether its column keeps it among the
// fixed-length or the variable-length values; 0 for types of no one size (Text,
// Memo, OLE Object, Binary, Decimal) and for Yes/No, whose value is a bit.
size_t ValueSizeOfType(uint8_t type);

// The type's name as Access shows it, for the log.
const char16_t* TypeNameForLog(uint8_t type);

// A calculated column (ACE) keeps the result of its expression, whose type its
// descriptor does not give.
template <class Descriptor>
bool IsCalculatedColumn(const Descriptor& d) {
  if constexpr (requires { d.flags2; }) {
    return (d.flags2 & jet4::kCalculatedColumnBits) == jet4::kCalculatedColumnBits;
  } else {
    return false;
  }
}

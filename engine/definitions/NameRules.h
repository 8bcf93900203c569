#pragma once
// How names read from a table definition become the names the program shows and
// writes: the same rules for both file generations.
#include <string>

#include "platform/core/ByteView.h"

// The name without U+0001..U+001F, '.', '!', '[', ']' and '`', which a table,
// column or field name of the new database cannot hold.
std::u16string StripInvalidNameCharsShared(std::u16string_view name);

// The name, or "" when one of its first n characters is beyond ASCII (an n past
// the end of the name means all of them).
std::u16string FilterNonAsciiNameShared(std::u16string_view name, long long n);

// UTF-16LE bytes up to the first zero unit; an odd last byte is a unit of its own.
std::u16string DecodeUtf16Name(ByteView bytes);

// Windows-1252 bytes up to the first zero byte.
std::u16string DecodeSingleByteName(ByteView bytes);

// "Column_" and the column's 1-based position: the name of a column whose own
// name cannot be read.
std::u16string ReplacementColumnName(size_t position);

#pragma once
// Steps both engines' row crackers share: the value array, the copies of value
// bytes and the null bitmap.
#include <cstddef>
#include <cstdint>

#include "engine/MdbFieldValue.h"
#include "platform/core/ByteView.h"

// A zeroed array of count values, released with the engine's FreeBuffer.
MdbFieldValue* AllocateRowValues(size_t count);

// A copy of length bytes of the page at `at`, followed by `padding` zero bytes; null
// when the bytes do not lie wholly inside the page.
uint8_t* CopyValueBytes(ByteView page, size_t at, size_t length, size_t padding);

// Whether the bit of a column number is set in a null bitmap; a bit beyond the
// bitmap reads as clear (null).
bool NullBitmapBitSet(ByteView bitmap, unsigned columnNumber);

// The bytes a value holds (its buffer carries at least one zero byte more).
ByteView StoredValueBytes(const MdbFieldValue& value);

// A value the row does not hold: no data, no place, null.
void MarkMissing(MdbFieldValue& value);

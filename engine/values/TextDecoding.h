#pragma once
// Turning stored Text bytes into wide text: Jet 4 / ACE as UTF-16 little-endian or
// in the compressed form marked by FF FE, Jet 3 as single bytes of Windows-1252.
#include <cstdint>
#include <string>

#include "platform/core/ByteView.h"

// The compressed form: single bytes are characters 1 to 255; a zero byte starts a
// run of two-byte characters that ends at the next zero byte (or the value's end).
std::u16string DecodeCompressedText(const uint8_t* bytes, int count);

// A Jet 4 / ACE Text value: compressed after FF FE, else UTF-16 little-endian up to
// the first NUL character (an odd final byte pairs with a zero byte).
std::u16string DecodeJet4Text(ByteView value);

// A Jet 3 Text value: Windows-1252 up to the first zero byte; a leading FF FE is
// skipped.
std::u16string DecodeJet3Text(ByteView value);

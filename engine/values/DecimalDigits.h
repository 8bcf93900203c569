#pragma once
// Decimal digit arrays, one digit per byte, least significant first: the arithmetic
// behind the Currency and Numeric texts of both engines.
#include <cstdint>
#include <string>

#include "platform/core/ByteView.h"

// The live conversions keep 28 digit positions in a buffer of this size; the
// positions above 27 only ever take carries and partial products.
constexpr int kDecimalDigits28 = 28;
constexpr int kDecimalBufferSize = 43;
// The interface operations that nothing calls work on 20 positions.
constexpr int kDecimalDigits20 = 20;

// acc += sum of bytes[k] * 256^k, least significant byte first, by the digit
// arithmetic: a running power of 256 multiplied into the accumulator.
void AccumulateDecimalBytes(uint8_t* acc, const uint8_t* bytes, int count);

// acc += src * multiplier, on 28 positions; multipliers above 999 lose their higher
// digits. Returns 0.
int MultiplyDecimalDigits28(uint8_t* acc, int multiplier, const uint8_t* src);
int PropagateDecimalCarry28(uint8_t* digits);

// The same two steps on 20 positions; the multiply normalises through the given
// carry step, which the engines pass as their overridable PropagateDecimalCarry.
template <class Carry>
int MultiplyDecimalDigits20(uint8_t* acc, int multiplier, const uint8_t* src, Carry&& propagate);
int PropagateDecimalCarry20(uint8_t* digits);

// The digits from one position above the highest significant one down to 0, with a
// point before digit scale - 1 (none for a scale of 0 or above the top). Every caller
// drops the first character, the zero above the highest digit.
std::string DigitsToText(const uint8_t* digits, int scale);
// DigitsToText with the top digit index 20 instead of 28: the Jet 3 shape of the
// Currency text, the same as DigitsToText's for every 64-bit magnitude.
std::string DigitsToText20(const uint8_t* digits, int scale);

// Currency: a signed 64-bit count of ten-thousandths, as the digit arithmetic writes
// it (at least one integer digit, a point, four decimals) but computed exactly in
// 64 bits; " " when fewer than 8 bytes are given. Both engines' text.
std::u16string CurrencyText(ByteView eightBytes);
// Numeric: the sign in bit 7 of byte 0, then four 32-bit little-endian words, most
// significant first. Empty text when fewer than 17 bytes are given.
std::u16string FormatNumericValue(ByteView seventeenBytes, int scale);
// A 16-byte decimal as calculated columns store their Numeric results: scale in byte
// 2, sign in bit 7 of byte 3, a 96-bit magnitude (high word at 4, low 64 bits at 8).
std::u16string DecimalText(ByteView sixteenBytes);

// The uncalled interface operations, shared by both engines.
void TrimTrailingZeros(char* buffer, int count);
std::u16string FormatDollarAmount(const uint8_t* digits20, int scale, char* buffer);
bool CompareBytes(const uint8_t* a, const uint8_t* b, int count);

template <class Carry>
int MultiplyDecimalDigits20(uint8_t* acc, int multiplier, const uint8_t* src, Carry&& propagate) {
  const int m[3] = {multiplier % 10, (multiplier / 10) % 10, (multiplier / 100) % 10};
  int highest = kDecimalDigits20 - 1;
  while (highest >= 0 && src[highest] == 0) --highest;
  for (int i = 0; i <= highest; ++i) {
    for (int j = 0; j < 3; ++j) acc[i + j] = static_cast<uint8_t>(acc[i + j] + src[i] * m[j]);
    propagate(acc);
  }
  return 0;
}

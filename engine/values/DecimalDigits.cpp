#include "engine/values/DecimalDigits.h"

#include <cstring>

#include "platform/core/WideText.h"

namespace {

using Magnitude = unsigned __int128;

// 10^28: the file format's Numeric precision, and the reach of the 28-digit arrays.
constexpr Magnitude kTenPow28 = static_cast<Magnitude>(10000000000000000000ULL) * 1000000000ULL;

std::string DigitsToTextFrom(const uint8_t* digits, int scale, int top) {
  const int pointLimit = top;
  while (top > 0 && top - 1 > scale && digits[top - 1] == 0) --top;
  std::string out;
  out.reserve(static_cast<size_t>(top) + 2);
  for (int i = top; i >= 0; --i) {
    if (scale >= 1 && scale <= pointLimit && i == scale - 1) out.push_back('.');
    out.push_back(static_cast<char>('0' + digits[i]));
  }
  return out;
}

// The text of a scaled magnitude, shaped as the digit arithmetic shapes it: at
// least one integer digit, except where the scale takes every digit.
std::u16string ScaledText(Magnitude magnitude, int scale, bool negative) {
  std::string body;
  if (magnitude < kTenPow28) {
    uint8_t bytes[16];
    for (int k = 0; k < 16; ++k) bytes[k] = static_cast<uint8_t>(magnitude >> (8 * k));
    uint8_t acc[kDecimalBufferSize] = {};
    AccumulateDecimalBytes(acc, bytes, 16);
    body = DigitsToText(acc, scale).substr(1);
  } else {
    // Beyond the arrays' reach (damage, or a calculated result): exact digits.
    std::string digits;
    for (Magnitude m = magnitude; m != 0; m /= 10) digits.insert(digits.begin(), static_cast<char>('0' + m % 10));
    if (scale >= 1 && scale <= kDecimalDigits28) digits.insert(digits.size() - static_cast<size_t>(scale), 1, '.');
    body = digits;
  }
  return (negative ? u"-" : u"") + text::FromBytes(body);
}

}  // namespace

void AccumulateDecimalBytes(uint8_t* acc, const uint8_t* bytes, int count) {
  // Zero bytes add nothing, and nothing is left to add past the highest non-zero one.
  while (count > 0 && bytes[count - 1] == 0) --count;
  uint8_t power[kDecimalBufferSize] = {1};
  uint8_t copy[kDecimalBufferSize];
  for (int k = 0; k < count; ++k) {
    if (bytes[k] != 0) MultiplyDecimalDigits28(acc, bytes[k], power);
    if (k + 1 == count) break;
    std::memcpy(copy, power, sizeof power);
    std::memset(power, 0, sizeof power);
    MultiplyDecimalDigits28(power, 256, copy);
  }
}

int MultiplyDecimalDigits28(uint8_t* acc, int multiplier, const uint8_t* src) {
  const int m[3] = {multiplier % 10, (multiplier / 10) % 10, (multiplier / 100) % 10};
  int highest = kDecimalDigits28 - 1;
  while (highest >= 0 && src[highest] == 0) --highest;
  for (int i = 0; i <= highest; ++i) {
    for (int j = 0; j < 3; ++j) acc[i + j] = static_cast<uint8_t>(acc[i + j] + src[i] * m[j]);
    PropagateDecimalCarry28(acc);
  }
  return 0;
}

int PropagateDecimalCarry28(uint8_t* digits) {
  for (int i = 0; i < kDecimalDigits28; ++i) {
    if (digits[i] > 9) {
      digits[i + 1] = static_cast<uint8_t>(digits[i + 1] + digits[i] / 10);
      digits[i] %= 10;
    }
  }
  return 0;
}

int PropagateDecimalCarry20(uint8_t* digits) {
  for (int i = 0; i < kDecimalDigits20; ++i) {
    if (digits[i] > 9) {
      digits[i + 1] = static_cast<uint8_t>(digits[i + 1] + digits[i] / 10);
      digits[i] %= 10;
    }
  }
  return 0;
}

std::string DigitsToText(const uint8_t* digits, int scale) { return DigitsToTextFrom(digits, scale, kDecimalDigits28); }

std::string DigitsToText20(const uint8_t* digits, int scale) { return DigitsToTextFrom(digits, scale, kDecimalDigits20); }

std::u16string CurrencyText(ByteView eightBytes) {
  uint64_t raw = 0;
  if (!eightBytes.u64(0, raw)) return u" ";
  // Two's complement: the magnitude of the most negative value still fits unsigned.
  const bool negative = (raw >> 63) != 0;
  const uint64_t magnitude = negative ? 0 - raw : raw;
  uint64_t units = magnitude / 10000;
  uint32_t fraction = static_cast<uint32_t>(magnitude % 10000);

  // "-", up to 15 integer digits, the point and four decimals: filled from the end.
  char16_t buffer[24];
  char16_t* const end = buffer + sizeof buffer / sizeof buffer[0];
  char16_t* at = end;
  for (int i = 0; i < 4; ++i, fraction /= 10) *--at = static_cast<char16_t>(u'0' + fraction % 10);
  *--at = u'.';
  do {
    *--at = static_cast<char16_t>(u'0' + units % 10);
    units /= 10;
  } while (units != 0);
  if (negative) *--at = u'-';
  return std::u16string(at, end);
}

std::u16string FormatNumericValue(ByteView bytes, int scale) {
  uint8_t raw[17];
  if (!bytes.copy(0, 17, raw)) return u"";
  Magnitude magnitude = 0;
  for (int word = 0; word < 4; ++word)
    for (int b = 3; b >= 0; --b) magnitude = (magnitude << 8) | raw[1 + 4 * word + b];
  return ScaledText(magnitude, scale, (raw[0] & 0x80) != 0);
}

std::u16string DecimalText(ByteView bytes) {
  uint8_t raw[16];
  if (!bytes.copy(0, 16, raw)) return u"";
  Magnitude magnitude = 0;
  for (int b = 7; b >= 4; --b) magnitude = (magnitude << 8) | raw[b];
  for (int b = 15; b >= 8; --b) magnitude = (magnitude << 8) | raw[b];
  return ScaledText(magnitude, raw[2], (raw[3] & 0x80) != 0);
}

void TrimTrailingZeros(char* buffer, int count) {
  int i = count - 1;
  while (i >= 0 && buffer[i] == '0') buffer[i--] = '\0';
  if (i >= 0 && buffer[i] == '.') buffer[i] = '\0';
}

std::u16string FormatDollarAmount(const uint8_t* digits, int scale, char* buffer) {
  int top = kDecimalDigits20 - 1;
  while (top >= 0 && top > scale && digits[top] == 0) --top;
  if (top < 0) return u"$0";
  size_t at = 0;
  for (int i = top; i >= 0; --i) {
    if (i == scale - 1) buffer[at++] = '.';
    buffer[at++] = static_cast<char>('0' + digits[i]);
  }
  buffer[at] = '\0';
  return u"$" + text::FromBytes(std::string_view(buffer, at));
}

bool CompareBytes(const uint8_t* a, const uint8_t* b, int count) {
  for (int i = 0; i < count; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

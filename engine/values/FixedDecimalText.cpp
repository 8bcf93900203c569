#include "engine/values/FixedDecimalText.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/core/WideText.h"

namespace {

constexpr uint64_t kMillion = 1'000'000;
// Below this magnitude the value in millionths fits 64 bits.
constexpr double kFastLimit = 1e13;
constexpr int kMantissaBits = 52;
constexpr int kExponentBias = 1075;  // 1023 + 52: value = mantissa * 2^(exponent - 1075)

// round(|value| * 10^6), ties to even, computed exactly from the binary value:
// |value| = m * 2^e, so |value| * 10^6 = m * 10^6 * 2^e, below 2^73 before the shift.
// Below kFastLimit (under 2^52) e is always negative.
uint64_t Millionths(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const auto biased = static_cast<int>((bits >> kMantissaBits) & 0x7FF);
  uint64_t mantissa = bits & ((uint64_t{1} << kMantissaBits) - 1);
  int exponent = 1 - kExponentBias;  // subnormals
  if (biased != 0) {
    mantissa |= uint64_t{1} << kMantissaBits;
    exponent = biased - kExponentBias;
  }
  const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kMillion;
  const int shift = -exponent;
  if (shift > 74) return 0;  // below a quarter of a millionth
  const uint64_t whole = static_cast<uint64_t>(scaled >> shift);
  const unsigned __int128 rest = scaled & ((static_cast<unsigned __int128>(1) << shift) - 1);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  return whole + ((rest > half || (rest == half && (whole & 1))) ? 1 : 0);
}

}  // namespace

std::u16string FixedSixDecimalsText(double value) {
  // NaN, infinities and large magnitudes take the general formatter.
  if (!(value > -kFastLimit && value < kFastLimit)) return text::Format(u"%lf", value);
  const uint64_t millionths = Millionths(value);
  uint64_t whole = millionths / kMillion;
  uint64_t fraction = millionths % kMillion;

  char16_t digits[32];
  char16_t* const end = digits + sizeof digits / sizeof digits[0];
  char16_t* at = end;
  for (int i = 0; i < 6; ++i, fraction /= 10) *--at = static_cast<char16_t>(u'0' + fraction % 10);
  *--at = u'.';
  do {
    *--at = static_cast<char16_t>(u'0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (std::signbit(value)) *--at = u'-';
  return std::u16string(at, end);
}

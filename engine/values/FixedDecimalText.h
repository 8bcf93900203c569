#pragma once
// The text "%f" and "%lf" give a Single or Double in the "C" locale: fixed notation,
// six decimals, the exact binary value rounded half to even, "-" for any value with
// the sign bit set (negative zero too).
#include <string>

std::u16string FixedSixDecimalsText(double value);

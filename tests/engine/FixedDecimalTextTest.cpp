// Single and Double values read "%f" / "%lf" of the C run time, byte for byte: the
// fast exact path against the C library's printf and the general formatter.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "engine/values/FixedDecimalText.h"
#include "platform/core/WideText.h"

namespace {

std::string Printf(double v) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%f", v);
  return buffer;
}

// The first value whose text differs, as "value: ours | printf | formatter".
std::string FirstDifference(const std::vector<double>& values) {
  for (double v : values) {
    const std::string ours = text::ToUtf8(FixedSixDecimalsText(v));
    const std::string printed = Printf(v);
    const std::string general = text::ToUtf8(text::Format(u"%lf", v));
    if (ours != printed || ours != general) {
      char bits[32];
      std::snprintf(bits, sizeof bits, "%016llx", static_cast<unsigned long long>(std::bit_cast<uint64_t>(v)));
      return std::string(bits) + ": " + ours + " | " + printed + " | " + general;
    }
  }
  return "";
}

}  // namespace

TEST(FixedDecimalText, EdgesOfTheRangeAndOfRounding) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> values = {
      0.0, -0.0, 1.5, -1.5, 0.1, 2.0 / 3.0, 1e-7, -1e-7, 4.9999999e-7, 5e-7, 5.000001e-7, -5e-7,
      0.0000005, 0.0000015, 0.0000025, 123456.7890125, 9999999.9999995, 0.9999995, 0.99999949999,
      std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(), DBL_MIN, -DBL_MIN,
      DBL_MAX, -DBL_MAX, 1e300, -1e300, 1e13, -1e13, std::nextafter(1e13, 0.0), std::nextafter(-1e13, 0.0),
      9007199254740992.0, 4503599627370496.5, 1e19, 1.8446744073709552e19, inf, -inf, nan, -nan,
      static_cast<double>(3.4028235e38f), static_cast<double>(1.17549435e-38f), static_cast<double>(0.1f),
  };
  // Exact ties at the sixth decimal: multiples of 2^-k with more decimals than six.
  for (int k = 7; k <= 30; ++k) {
    for (int64_t j = -300; j <= 300; ++j) values.push_back(std::ldexp(static_cast<double>(j), -k));
    for (int64_t j : {1LL << 20, (1LL << 40) + 1, (1LL << 52) - 1})
      values.push_back(std::ldexp(static_cast<double>(j), -k));
  }
  EXPECT_EQ(FirstDifference(values), "");
}

TEST(FixedDecimalText, RandomValuesOfEveryMagnitude) {
  std::mt19937_64 random(20240611);
  std::vector<double> values;
  // Any bit pattern: every exponent, subnormals, NaNs and infinities among them.
  for (int i = 0; i < 100000; ++i) values.push_back(std::bit_cast<double>(random()));
  // Values as a table holds them: decimals written with up to nine places.
  std::uniform_int_distribution<int64_t> digits(-99'999'999'999'999, 99'999'999'999'999);
  std::uniform_int_distribution<int> places(0, 9);
  for (int i = 0; i < 100000; ++i)
    values.push_back(static_cast<double>(digits(random)) / std::pow(10.0, places(random)));
  // Single values, widened as the formatter widens them.
  for (int i = 0; i < 50000; ++i)
    values.push_back(static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(random()))));
  EXPECT_EQ(FirstDifference(values), "");
}

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/jet3/Mdb3_Info.h"
#include "engine/jet4/Mdb_Info.h"
#include "engine/values/DecimalDigits.h"
#include "platform/core/WideText.h"
#include "tests/engine/ValueFixture.h"

namespace {

// Digits of a number, least significant first, in a buffer of the live size.
std::vector<uint8_t> Digits(const std::string& number) {
  std::vector<uint8_t> d(kDecimalBufferSize, 0);
  for (size_t i = 0; i < number.size(); ++i) d[i] = static_cast<uint8_t>(number[number.size() - 1 - i] - '0');
  return d;
}

std::string Text(const std::vector<uint8_t>& d, int top) {
  std::string out;
  for (int i = top; i >= 0; --i) out += static_cast<char>('0' + d[i]);
  return out;
}

// The Currency text as the digit arithmetic makes it: the magnitude's bytes (two's
// complement undone byte by byte) accumulated into decimal digits.
std::string CurrencyByDigits(uint64_t raw, std::string (*digitsToText)(const uint8_t*, int)) {
  uint8_t bytes[8];
  for (int k = 0; k < 8; ++k) bytes[k] = static_cast<uint8_t>(raw >> (8 * k));
  const bool negative = (bytes[7] & 0x80) != 0;
  if (negative) {
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(~b);
    for (uint8_t& b : bytes)
      if (++b != 0) break;
  }
  uint8_t acc[kDecimalBufferSize] = {};
  AccumulateDecimalBytes(acc, bytes, 8);
  return (negative ? "-" : "") + digitsToText(acc, 4).substr(1);
}

std::u16string CurrencyOf(uint64_t raw) {
  const ValueBytes bytes = LittleEndian(raw, 8);
  return CurrencyText(ByteView(bytes.data(), bytes.size()));
}

}  // namespace

TEST(DecimalDigits, CurrencyTextIsTheDigitArithmeticsText) {
  struct Case {
    int64_t tenThousandths;
    const char* text;
  };
  const Case cases[] = {
      {INT64_MIN, "-922337203685477.5808"},
      {INT64_MAX, "922337203685477.5807"},
      {INT64_MIN + 1, "-922337203685477.5807"},
      {0, "0.0000"},
      {-1, "-0.0001"},
      {1, "0.0001"},
      {9999, "0.9999"},
      {-9999, "-0.9999"},
      {10000, "1.0000"},
      {-10000, "-1.0000"},
      {10001, "1.0001"},
      {12345, "1.2345"},
      {-123450000, "-12345.0000"},
      {1000000000000000000, "100000000000000.0000"},
      {-1000000000000000000, "-100000000000000.0000"},
      {4294967296, "429496.7296"},
      {-72057594037927936, "-7205759403792.7936"},
  };
  for (const Case& c : cases) {
    const auto raw = static_cast<uint64_t>(c.tenThousandths);
    EXPECT_EQ(CurrencyOf(raw), text::FromUtf8(c.text)) << c.tenThousandths;
    EXPECT_EQ(CurrencyByDigits(raw, DigitsToText), c.text) << c.tenThousandths;
    EXPECT_EQ(CurrencyByDigits(raw, DigitsToText20), c.text) << c.tenThousandths;
    // Every mode of both engines gives the same text.
    for (int mode : {FormatPreview, FormatInsert, FormatExport}) {
      EXPECT_EQ(FormatOne<Mdb_Info>({5}, LittleEndian(raw, 8), mode), text::FromUtf8(c.text)) << mode;
      EXPECT_EQ(FormatOne<Mdb3_Info>({5}, LittleEndian(raw, 8), mode), text::FromUtf8(c.text)) << mode;
    }
  }

  // Every power of two, its neighbours and their negatives, then a spread of values
  // with every byte in play.
  std::vector<uint64_t> values;
  for (int bit = 0; bit < 64; ++bit)
    for (uint64_t near : {uint64_t{0}, uint64_t{1}, ~uint64_t{0}}) {
      values.push_back((uint64_t{1} << bit) + near);
      values.push_back(0 - ((uint64_t{1} << bit) + near));
    }
  uint64_t state = 0x9E3779B97F4A7C15ULL;
  for (int i = 0; i < 2000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    values.push_back(state >> (i % 64));  // short and long magnitudes alike
    values.push_back(0 - (state >> (i % 64)));
  }
  for (uint64_t raw : values) {
    const std::string expected = CurrencyByDigits(raw, DigitsToText);
    ASSERT_EQ(CurrencyOf(raw), text::FromUtf8(expected)) << raw;
    ASSERT_EQ(CurrencyByDigits(raw, DigitsToText20), expected) << raw;
  }

  const uint8_t seven[7] = {};
  EXPECT_EQ(CurrencyText(ByteView(seven, sizeof seven)), u" ");
}

TEST(DecimalDigits, MultiplyAndCarryOn28Positions) {
  struct Case {
    const char* acc;
    int multiplier;
    const char* src;
    const char* result;  // 29 digits, the carry position first
  };
  const Case cases[] = {
      {"0", 256, "1", "00000000000000000000000000256"},
      {"5", 999, "999", "00000000000000000000000998006"},
      {"1", 1256, "2", "00000000000000000000000000513"},  // only 256 of 1256 counts
      {"9999999999999999999999999999", 1, "1", "10000000000000000000000000000"},
      {"7", 0, "123", "00000000000000000000000000007"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> acc = Digits(c.acc);
    const std::vector<uint8_t> src = Digits(c.src);
    EXPECT_EQ(MultiplyDecimalDigits28(acc.data(), c.multiplier, src.data()), 0);
    EXPECT_EQ(Text(acc, 28), c.result) << c.acc << " + " << c.multiplier << " * " << c.src;
  }
}

TEST(DecimalDigits, DigitsToTextKeepsOneZeroAboveTheHighestDigit) {
  struct Case {
    const char* number;
    int scale;
    const char* text;
  };
  const Case cases[] = {
      {"12345", 2, "0123.45"},
      {"12345", 0, "012345"},
      {"5", 3, "00.005"},
      {"0", 4, "00.0000"},
      {"1", 28, "0.0000000000000000000000000001"},
      {"1", 29, "00000000000000000000000000001"},  // no point above 28
  };
  for (const Case& c : cases) EXPECT_EQ(DigitsToText(Digits(c.number).data(), c.scale), c.text) << c.number << "/" << c.scale;
  EXPECT_EQ(DigitsToText20(Digits("10000").data(), 4), "01.0000");
  EXPECT_EQ(DigitsToText20(Digits("9223372036854775808").data(), 4), "0922337203685477.5808");
}

TEST(DecimalDigits, UncalledOperations) {
  struct TrimCase {
    const char* in;
    int count;
    const char* out;
  };
  for (const TrimCase& c : {TrimCase{"12.500", 6, "12.5"}, TrimCase{"12.000", 6, "12"}, TrimCase{"000", 3, ""},
                            TrimCase{"1200", 2, "1200"}, TrimCase{"10", 0, "10"}}) {
    char buffer[16] = {};
    std::strcpy(buffer, c.in);
    TrimTrailingZeros(buffer, c.count);
    EXPECT_STREQ(buffer, c.out) << c.in << "/" << c.count;
  }

  char buffer[32];
  EXPECT_EQ(FormatDollarAmount(Digits("1234").data(), 2, buffer), u"$12.34");
  EXPECT_STREQ(buffer, "12.34");
  EXPECT_EQ(FormatDollarAmount(Digits("0").data(), 0, buffer), u"$0");
  EXPECT_EQ(FormatDollarAmount(Digits("0").data(), -1, buffer), u"$0");
  EXPECT_EQ(FormatDollarAmount(Digits("5").data(), 3, buffer), u"$0.005");

  const uint8_t a[] = {1, 2, 3}, b[] = {1, 2, 4};
  EXPECT_TRUE(CompareBytes(a, b, 2));
  EXPECT_FALSE(CompareBytes(a, b, 3));
  EXPECT_TRUE(CompareBytes(a, b, 0));
}

TEST(DecimalDigits, TwentyDigitMultiplyNormalisesThroughTheEnginesCarry) {
  class CountingEngine : public Mdb_Info {
   public:
    int PropagateDecimalCarry(uint8_t* digits) override {
      ++calls;
      return Mdb_Info::PropagateDecimalCarry(digits);
    }
    int calls = 0;
  };
  CountingEngine engine;
  std::vector<uint8_t> acc = Digits("1"), src = Digits("999");
  EXPECT_EQ(engine.MultiplyDecimalDigits(acc.data(), 999, src.data()), 0);
  EXPECT_EQ(Text(acc, 6), "0998002");
  EXPECT_EQ(engine.calls, 3);  // once per source digit

  Mdb3_Info jet3;
  std::vector<uint8_t> digits(kDecimalBufferSize, 0);
  digits[19] = 12;
  jet3.PropagateDecimalCarry(digits.data());
  EXPECT_EQ(digits[19], 2);
  EXPECT_EQ(digits[20], 1);
}

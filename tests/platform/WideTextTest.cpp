#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/core/WideText.h"
#include "tests/support/TempDir.h"

using text::Format;

TEST(WideTextFormat, GivesTheRunTimeTextsOfTheCLocale) {
  struct Case {
    std::u16string got, want;
  } cases[] = {
      {Format(u"%d", 42), u"42"},
      {Format(u"%d", -7), u"-7"},
      {Format(u"%ld", int64_t{-32768}), u"-32768"},
      {Format(u"%ld", int64_t{4294967295}), u"-1"},  // a Windows long is 32 bits
      {Format(u"%lld", int64_t{-9223372036854775807LL - 1}), u"-9223372036854775808"},
      {Format(u"%u", 4294967295u), u"4294967295"},
      {Format(u"%02X", 0x7), u"07"},
      {Format(u"%02X", 0xAB), u"AB"},
      {Format(u"%f", 1.5), u"1.500000"},
      {Format(u"%lf", -0.0000004), u"-0.000000"},
      {Format(u"%f", 1e20), u"100000000000000000000.000000"},
      {Format(u"%.2f", 2.675), u"2.67"},  // exact binary value, as printf rounds it
      {Format(u"%s [%d]", u"Orders", 830), u"Orders [830]"},
      {Format(u"%S", "abc"), u"abc"},
      {Format(u"%5d|%-5d|%05d", 42, 42, -42), u"   42|42   |-0042"},
      {Format(u"%c%lc", 'A', 0x043A), u"A\u043A"},
      {Format(u"100%%"), u"100%"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << text::ToUtf8(c.want);
}

// Sets LC_NUMERIC to a locale with a decimal comma: an installed one, or one made
// here from the system's locale sources when none is installed.
bool UseDecimalCommaLocale(const TempDir& folder) {
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) return true;
  const std::string made = (folder.path() / "de_DE.UTF-8").string();
  const std::string command = "localedef -i de_DE -f UTF-8 '" + made + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  setenv("LOCPATH", folder.path().c_str(), 1);
  const bool set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  unsetenv("LOCPATH");
  return set;
}

TEST(WideTextFormat, IgnoresTheUsersLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  TempDir folder;
  if (!UseDecimalCommaLocale(folder)) GTEST_SKIP() << "no locale with a decimal comma, and none could be made";
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  EXPECT_EQ(Format(u"%f", 0.5), u"0.500000");
  EXPECT_EQ(Format(u"%.2f", -1234.5), u"-1234.50");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(WideTextConversion, Utf8RoundTripKeepsEveryPlane) {
  std::u16string s = u"Tabl\u00e9 \u043A\u043B \U0001F600 end";
  EXPECT_EQ(text::FromUtf8(text::ToUtf8(s)), s);
  EXPECT_EQ(text::ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(WideTextConversion, BadInputBecomesReplacementCharacters) {
  EXPECT_EQ(text::FromUtf8("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(text::FromUtf8("\xC3"), u"\uFFFD");          // cut short
  EXPECT_EQ(text::FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong
  EXPECT_EQ(text::ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(WideTextConversion, Windows1252HighRange) {
  const uint8_t bytes[] = {0x80, 0x85, 0x99, 0x9F, 0xE9, 0x81};
  EXPECT_EQ(text::FromWindows1252(bytes, sizeof bytes), u"\u20AC\u2026\u2122\u0178\u00E9\u0081");
}

TEST(WideTextHelpers, TrimUpperAndNumbers) {
  EXPECT_EQ(text::Trim(u" \t name \r\n"), u"name");
  EXPECT_EQ(text::Trim(u"   "), u"");
  EXPECT_EQ(text::ToUpperAscii(u"shop.mdb"), u"SHOP.MDB");
  EXPECT_EQ(text::ToInt(u"  -12ab"), -12);
  EXPECT_EQ(text::ToInt(u"x"), 0);
  EXPECT_EQ(text::ToInt(u"+7"), 7);
}

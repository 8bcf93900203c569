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

TEST(WideTextFormat, FlagsWidthsAndPrecisionsAsTheRunTimeWritesThem) {
  struct Case {
    std::u16string got, want;
  } cases[] = {
      {Format(u"%+d|% d|%+d", 5, 5, -5), u"+5| 5|-5"},
      {Format(u"%#x|%#X|%#x", 255, 255, 0), u"0xff|0XFF|0"},
      {Format(u"%#08x|%.3d|%.0d|%.0d", 255, 7, 0, 3), u"0x0000ff|007||3"},
      {Format(u"%-8.3f|%+.1f|% .2f|%010.2f", 3.14159, 2.25, 1.0, -3.5), u"3.142   |+2.2| 1.00|-000003.50"},
      {Format(u"%f|%f|%+f", std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
              std::numeric_limits<double>::quiet_NaN()),
       u"inf|-inf|nan"},
      {Format(u"%.3s|%-5s|%5S|", u"abcdef", u"ab", "cd"), u"abc|ab   |   cd|"},
      {Format(u"%S", "\xE9t\xE9"), u"\u00E9t\u00E9"},  // narrow bytes widen one to one
      {Format(u"%s", std::u16string(u"a\0b", 3)), u"a"},  // up to the first NUL
      {Format(u"%S", std::string("c\0d", 3)), u"c"},
      {Format(u"%o|%5c|%-3c|", 8, 'x', 'y'), u"10|    x|y  |"},
      {Format(u"%d %d", 1), u"1 "},  // a missing argument writes nothing
      {Format(u"%q|%"), u"%q|%"},
      {Format(u"%*d|%-*d|", 4, 7, 3, 8), u"   7|8  |"},
      {Format(u"%I64d|%zu", int64_t{1} << 40, size_t{1} << 33), u"1099511627776|8589934592"},
      {text::Number(std::numeric_limits<int64_t>::min()), u"-9223372036854775808"},
      {text::Number(0), u"0"},
      {text::Unsigned(std::numeric_limits<uint64_t>::max()), u"18446744073709551615"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << text::ToUtf8(c.want);
  // The largest double: 309 integer digits, exactly.
  const std::u16string largest = Format(u"%f", std::numeric_limits<double>::max());
  EXPECT_EQ(largest.size(), 316u);
  EXPECT_EQ(largest.substr(0, 17), u"17976931348623157");
  EXPECT_EQ(largest.substr(309), u".000000");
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

TEST(WideTextConversion, Utf8OfEveryUnitLength) {
  EXPECT_EQ(text::ToUtf8(u""), "");
  EXPECT_EQ(text::ToUtf8(u"plain ASCII"), "plain ASCII");
  EXPECT_EQ(text::ToUtf8(u"\u007F\u0080\u07FF\u0800\uFFFF"), "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF");
  EXPECT_EQ(text::ToUtf8(u"\U0010FFFF"), "\xF4\x8F\xBF\xBF");
  EXPECT_EQ(text::ToUtf8(std::u16string(u"a\0b", 3)), std::string("a\0b", 3));
  // Lone surrogates anywhere, and a high one followed by anything but a low one.
  EXPECT_EQ(text::ToUtf8(std::u16string{char16_t(0xDC00), u'x', char16_t(0xD800)}), "\xEF\xBF\xBDx\xEF\xBF\xBD");
  EXPECT_EQ(text::ToUtf8(std::u16string{char16_t(0xD800), char16_t(0xD800), char16_t(0xDC00)}),
            "\xEF\xBF\xBD\xF0\x90\x80\x80");
  // A character beyond ASCII, a surrogate pair and a lone surrogate at every place
  // among runs of ASCII longer than the blocks of sixteen units copied whole.
  const struct {
    std::u16string_view wide;
    std::string_view narrow;
  } inserts[] = {{u"\u00E9", "\xC3\xA9"}, {u"\U0001F600", "\xF0\x9F\x98\x80"}, {u"\xD800", "\xEF\xBF\xBD"}};
  for (const auto& insert : inserts) {
    for (size_t at = 0; at < 40; ++at) {
      std::u16string wide(40, u'a');
      wide.replace(at, 1, insert.wide);
      std::string narrow(40, 'a');
      narrow.replace(at, 1, insert.narrow);
      EXPECT_EQ(text::ToUtf8(wide), narrow) << at;
    }
  }
  // The longest output per unit: three bytes for every one.
  EXPECT_EQ(text::ToUtf8(std::u16string(1000, u'\u20AC')).size(), 3000u);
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

TEST(WideTextCut, KeepsWholeCharactersUpToTheLimit) {
  const std::u16string pair = u"\U0001F600";  // one character, two units
  struct Case {
    std::u16string text;
    size_t limit;
    std::u16string want;
  } cases[] = {
      {u"abcdef", 3, u"abc"},
      {u"abc", 3, u"abc"},
      {u"ab", 5, u"ab"},
      {u"", 0, u""},
      {u"ab" + pair + u"c", 3, u"ab"},  // the pair would be split: it goes
      {u"ab" + pair + u"c", 4, u"ab" + pair},
      {pair, 1, u""},
      {u"a\xDC00" u"b", 2, u"a\xDC00"},   // a lone second half is a unit of its own
      {u"a\xD800" u"b", 2, u"a\xD800"},   // so is a lone first half before a non-pair unit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::CutToWholeCharacters(c.text, c.limit), c.want) << text::ToUtf8(c.text) << " / " << c.limit;
  }
}

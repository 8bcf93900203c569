#include <gtest/gtest.h>

#include "engine/definitions/NameRules.h"
#include "tests/engine/ScanFixture.h"

namespace {

std::vector<uint8_t> Utf16Entry(std::u16string_view name) {
  std::vector<uint8_t> entry{static_cast<uint8_t>(name.size() * 2), static_cast<uint8_t>(name.size() * 2 >> 8)};
  for (char16_t c : name) {
    entry.push_back(static_cast<uint8_t>(c));
    entry.push_back(static_cast<uint8_t>(c >> 8));
  }
  return entry;
}

std::vector<uint8_t> ByteEntry(std::string_view name) {
  std::vector<uint8_t> entry{static_cast<uint8_t>(name.size())};
  for (char c : name) entry.push_back(static_cast<uint8_t>(c));
  return entry;
}

// Loads a table of two columns, the first with the given name entry, and returns
// both names: the second shows that the first entry was stepped over rightly.
template <class Generation>
std::vector<std::u16string> NamesAround(const std::vector<uint8_t>& entry) {
  TdefBuilder tdef = Generation::Tdef();
  tdef.AddColumn({.number = 0, .orderKey = 0, .rawNameEntry = entry});
  tdef.AddColumn({.name = u"After", .number = 1, .orderKey = 1});
  DefinitionFile<Generation> file(tdef);
  EXPECT_TRUE(file.Load());
  return file.Names();
}

struct NameCase {
  const char* what;
  std::vector<uint8_t> entry;
  std::u16string want;
};

}  // namespace

TEST(ColumnNames, Jet4) {
  std::vector<uint8_t> tooLong{0x00, 0x02};  // 512 bytes
  tooLong.resize(2 + 512, 'A');
  const NameCase cases[] = {
      {"plain", Utf16Entry(u"Price"), u"Price"},
      {"full stop between words", Utf16Entry(u"Unit.Price"), u"UnitPrice"},
      {"the other stripped characters", Utf16Entry(u"A!B[C]D`E\tF"), u"ABCDEF"},
      {"white space at both ends", Utf16Entry(u"  Padded \r\n"), u"Padded"},
      {"accented letter", Utf16Entry(u"Caf\u00E9"), u"Column_1"},
      {"beyond Latin", Utf16Entry(u"\u03A9mega"), u"Column_1"},
      {"DEL is still ASCII", Utf16Entry(u"A\u007F"), u"A\u007F"},
      {"only control characters", Utf16Entry(u"\u0001\u0002\u001F"), u"Column_1"},
      {"length 0", {0, 0}, u"Column_1"},
      {"length above 510", tooLong, u"Column_1"},
      {"odd length: the last byte is a unit of its own", {3, 0, 'A', 0, 'B'}, u"AB"},
      {"text ends at a zero unit", {6, 0, 'A', 0, 0, 0, 'B', 0}, u"A"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(NamesAround<Jet4Generation>(c.entry), (std::vector<std::u16string>{c.want, u"After"})) << c.what;
  }
}

TEST(ColumnNames, Jet3) {
  const NameCase cases[] = {
      {"plain", ByteEntry("Price"), u"Price"},
      {"full stop between words", ByteEntry("Unit.Price"), u"UnitPrice"},
      {"white space at both ends", ByteEntry(" x  "), u"x"},
      {"Latin-1 letter", ByteEntry("Caf\xE9"), u"Column_1"},
      {"Windows-1252 euro sign", ByteEntry("\x80uro"), u"Column_1"},
      {"length 0", {0}, u"Column_1"},
      {"text ends at a zero byte", ByteEntry(std::string_view("AB\0CD", 5)), u"AB"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(NamesAround<Jet3Generation>(c.entry), (std::vector<std::u16string>{c.want, u"After"})) << c.what;
  }
}

TEST(ColumnNames, ReplacementsCarryTheirPositionAndLength) {
  TdefBuilder tdef = TdefBuilder::Jet4();
  for (uint16_t i = 0; i < 12; ++i) tdef.AddColumn({.number = i, .orderKey = i, .rawNameEntry = std::vector<uint8_t>{0, 0}});
  DefinitionFile<Jet4Generation> file(tdef);
  ASSERT_TRUE(file.Load());
  const auto& columns = file.engine().m_vecColumns4;
  EXPECT_EQ(columns[0].name.name, u"Column_1");
  EXPECT_EQ(columns[11].name.name, u"Column_12");
  EXPECT_EQ(columns[11].name.storedLength, 9);
}

TEST(NameRules, StripInvalidNameChars) {
  struct Case {
    std::u16string in, want;
  } cases[] = {
      {u"Order Details", u"Order Details"},
      {u"a.b!c[d]e`f", u"abcdef"},
      {u"\u0001x\u001Fy\u0020z", u"xy z"},  // U+0020 stays
      {u"...", u""},
      {u"Caf\u00E9", u"Caf\u00E9"},  // no filtering here
  };
  Mdb_Info jet4;
  Mdb3_Info jet3;
  for (const Case& c : cases) {
    EXPECT_EQ(jet4.StripInvalidNameChars(c.in), c.want);
    EXPECT_EQ(jet3.StripInvalidNameChars(c.in), c.want);
  }
}

TEST(NameRules, FilterNonAsciiName) {
  struct Case {
    std::u16string in;
    long long n;
    std::u16string want;
  } cases[] = {
      {u"Abc", 6, u"Abc"},
      {u"Ab\u00E9", 6, u""},
      {u"Ab\u00E9", 2, u"Ab\u00E9"},  // only the first n characters count
      {u"Ab\u00E9", 3, u""},
      {u"Ab\u00E9", 500, u""},        // n past the end: all of them
      {u"\u00E9", 0, u"\u00E9"},
  };
  for (const Case& c : cases) EXPECT_EQ(FilterNonAsciiNameShared(c.in, c.n), c.want);
}

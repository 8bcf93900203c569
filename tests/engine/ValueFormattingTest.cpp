#include <gtest/gtest.h>

#include "engine/values/FieldFormatter.h"
#include "tests/engine/ValueFixture.h"

namespace {

struct Case {
  const char* what;
  ValueColumn column;
  std::optional<ValueBytes> bytes;
  std::u16string preview;  // modes 0 and 2
  std::u16string insert;   // mode 1
};

// The 17 stored bytes of a Numeric value with a 64-bit magnitude.
ValueBytes Numeric(uint64_t magnitude, bool negative = false) {
  ValueBytes out(17, 0);
  out[0] = negative ? 0x80 : 0;
  for (int i = 0; i < 4; ++i) out[13 + i] = static_cast<uint8_t>(magnitude >> (8 * i));
  for (int i = 0; i < 4; ++i) out[9 + i] = static_cast<uint8_t>(magnitude >> (32 + 8 * i));
  return out;
}

ValueBytes Repeat(size_t count, uint8_t b) { return ValueBytes(count, b); }

ValueBytes Concat(ValueBytes a, const ValueBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A calculated column's stored value: 16 bytes, the result's length, the result.
ValueBytes Calculated(const ValueBytes& result) {
  return Concat(Concat(ValueBytes(16, 0), LittleEndian(result.size(), 4)), Concat(result, {0, 0, 0}));
}

ValueBytes Sequence16() {
  ValueBytes out(16);
  for (int i = 0; i < 16; ++i) out[i] = static_cast<uint8_t>(i);
  return out;
}

const ValueBytes kExtendedDate = Concat(Ascii("0000000000000737954:0000000459000000000:7"), {0});

void Check(const Case& c, const std::u16string& got, int mode) {
  EXPECT_EQ(got, mode == FormatInsert ? c.insert : c.preview) << c.what << " (mode " << mode << "): " << Narrow(got);
}

}  // namespace

TEST(ValueFormatting, Jet4TypeTable) {
  const std::u16string guid = u"{03020100-0504-0706-0809-0A0B0C0D0E0F}";
  const Case cases[] = {
      {"Yes/No set", {1}, ValueBytes{}, u"True", u"-1"},
      {"Yes/No clear", {1}, std::nullopt, u"False", u"0"},
      {"Byte", {2}, ValueBytes{0xFF}, u"255", u"255"},
      {"Byte of two bytes", {2}, ValueBytes{7, 9}, u"7", u"7"},
      {"Byte null", {2}, std::nullopt, u" ", u" "},
      {"Integer FE FF", {3}, ValueBytes{0xFE, 0xFF}, u"-2", u"-2"},
      {"Integer of 4 bytes", {3}, ValueBytes{1, 0, 0, 0}, u" ", u" "},
      {"Long", {4}, LittleEndian(0x80000001, 4), u"-2147483647", u"-2147483647"},
      {"Currency 1", {5}, ValueBytes{0x10, 0x27, 0, 0, 0, 0, 0, 0}, u"1.0000", u"1.0000"},
      {"Currency -1", {5}, ValueBytes{0xF0, 0xD8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, u"-1.0000", u"-1.0000"},
      {"Currency 0", {5}, ValueBytes(8, 0), u"0.0000", u"0.0000"},
      {"Currency min", {5}, LittleEndian(0x8000000000000000ULL, 8), u"-922337203685477.5808", u"-922337203685477.5808"},
      {"Currency max", {5}, LittleEndian(0x7FFFFFFFFFFFFFFFULL, 8), u"922337203685477.5807", u"922337203685477.5807"},
      {"Currency 7 bytes", {5}, ValueBytes(7, 0), u" ", u" "},
      // The new database keeps every digit; the preview shows six decimals.
      {"Single 1.5", {6}, ValueBytes{0, 0, 0xC0, 0x3F}, u"1.500000", u"1.5"},
      {"Single 0.1", {6}, ValueBytes{0xCD, 0xCC, 0xCC, 0x3D}, u"0.100000", u"0.1"},
      {"Double 1.5", {7}, DoubleBytes(1.5), u"1.500000", u"1.5"},
      {"Double -0.25", {7}, DoubleBytes(-0.25), u"-0.250000", u"-0.25"},
      {"Double 1e-7", {7}, DoubleBytes(1e-7), u"0.000000", u"1e-07"},
      {"Double 0.0479393051373876", {7}, DoubleBytes(0.0479393051373876), u"0.047939", u"0.0479393051373876"},
      {"Date", {8}, DoubleBytes(36526.75), u"01/01/2000 18:00:00", u"01/01/2000 18:00:00"},
      {"Binary", {9}, ValueBytes{0x7F, 0x80}, u"0x7F80", u"0x7F80"},
      {"Binary 511", {9}, Repeat(511, 1), u" ", u" "},
      {"Text", {10}, ValueBytes{0x41, 0, 0x42, 0}, u"AB", u"AB"},
      {"Text compressed", {10}, ValueBytes{0xFF, 0xFE, 0x41, 0x42, 0, 0x3A, 4, 0x3B, 4, 0, 0x43}, u"AB\u043A\u043BC",
       u"AB\u043A\u043BC"},
      {"Text 511", {10}, Repeat(511, 0x41), u" ", u" "},
      {"Text null", {10}, std::nullopt, u" ", u" "},
      {"OLE null", {11}, std::nullopt, u"OLE", u"OLE"},
      {"GUID", {15}, Sequence16(), guid, guid},
      {"GUID 15 bytes", {15}, ValueBytes(15, 0), u" ", u" "},
      {"Numeric 123.45", {16, 2}, Numeric(12345), u"123.45", u"123.45"},
      {"Numeric scale 0", {16, 0}, Numeric(12345), u"12345", u"12345"},
      {"Numeric 0.005", {16, 3}, Numeric(5), u"0.005", u"0.005"},
      {"Numeric -0.00", {16, 2}, Numeric(0, true), u"-0.00", u"-0.00"},
      {"Numeric high word", {16, 4}, Numeric(0x100000000ULL), u"429496.7296", u"429496.7296"},
      {"Numeric 16 bytes", {16, 2}, ValueBytes(16, 0), u" ", u" "},
      // The new database keeps the key that ties the row to its hidden table's rows.
      {"Attachment", {18}, LittleEndian(7, 4), u"Attachement", u"7"},
      {"Attachment of two bytes", {18}, ValueBytes{1, 2}, u"Attachement", u" "},
      {"Attachment null", {18}, std::nullopt, u" ", u" "},
      {"BigInt 42", {19}, LittleEndian(42, 8), u"42", u"42"},
      {"BigInt min", {19}, LittleEndian(0x8000000000000000ULL, 8), u"-9223372036854775808", u"-9223372036854775808"},
      {"BigInt 4 bytes", {19}, LittleEndian(42, 4), u" ", u" "},
      {"Extended date/time", {20}, kExtendedDate, u"06/14/2021 12:45:00", u"06/14/2021 12:45:00"},
      {"Extended date/time with a fraction", {20},
       Concat(Ascii("0000000000000737954:0000000819123456789:7"), {0}), u"06/14/2021 22:45:12.3456789",
       u"06/14/2021 22:45:12.3456789"},
      {"Extended date/time null", {20}, std::nullopt, u" ", u" "},
      {"Unknown type 13", {13}, ValueBytes{1, 0xAB}, u"0x01AB", u"0x01AB"},
      {"Unknown type 13 null", {13}, std::nullopt, u" ", u" "},
      {"Negative type byte", {0x85}, ValueBytes{0xFF}, u"0xFF", u"0xFF"},
      {"Calculated Text", {10, 0, 0xC0}, Calculated({0xFF, 0xFE, 'W', 'a', 'y', 'n', 'e'}), u"Wayne", u"Wayne"},
      {"Calculated Long", {4, 0, 0xC0}, Calculated(LittleEndian(12, 4)), u"12", u"12"},
      {"Calculated Yes/No", {1, 0, 0xC0}, Calculated({0xFF}), u"True", u"-1"},
      {"Calculated Integer holding a Yes/No", {3, 0, 0xC0}, Calculated({0}), u"False", u"0"},
      {"Calculated Numeric", {16, 0, 0xC0}, Calculated({0, 0, 6, 0, 0, 0, 0, 0, 0x08, 0xE6, 0xFF, 0x02, 0, 0, 0, 0}),
       u"50.325000", u"50.325000"},
      {"Calculated Double holding a decimal", {7, 0, 0xC0},
       Calculated({0x0E, 0, 10, 0x80, 0, 0, 0, 0, 0xEC, 0x04, 0xB0, 0x1F, 0xE7, 0xAE, 0, 0}), u"-19230.7692307692",
       u"-19230.7692307692"},
      {"Calculated value shorter than its prefix", {10, 0, 0xC0}, ValueBytes(12, 0x41), u" ", u" "},
  };
  for (const Case& c : cases) {
    for (int mode : {FormatPreview, FormatInsert, FormatExport}) {
      if (c.column.type == 11 && mode == FormatInsert) continue;  // gathers a long value
      Check(c, FormatOne<Mdb_Info>(c.column, c.bytes, mode), mode);
    }
  }
}

TEST(ValueFormatting, Jet3TypeTable) {
  const std::u16string guid = u"{03020100-0504-0706-0809-0A0B0C0D0E0F}";
  const Case cases[] = {
      {"Yes/No set", {1}, std::nullopt, u"False", u"0"},
      {"Long without data", {4}, std::nullopt, u"", u""},
      {"Long", {4}, LittleEndian(7, 4), u"7", u"7"},
      {"Currency", {5}, LittleEndian(0x8000000000000000ULL, 8), u"-922337203685477.5808", u"-922337203685477.5808"},
      {"Text accented", {10}, ValueBytes{0xE9, 0x74, 0xE9}, u"\u00E9t\u00E9", u"\u00E9t\u00E9"},
      {"Text Windows-1252", {10}, ValueBytes{0x80, 0x85, 0x9F}, u"\u20AC\u2026\u0178", u"\u20AC\u2026\u0178"},
      {"Text marked", {10}, ValueBytes{0xFF, 0xFE, 0x41}, u"A", u"A"},
      {"Text 255", {10}, Repeat(255, 0x41), std::u16string(255, u'A'), std::u16string(255, u'A')},
      {"Text 256", {10}, Repeat(256, 0x41), u" ", u" "},
      {"Binary 256", {9}, Repeat(256, 1), u" ", u" "},
      {"OLE without data", {11}, std::nullopt, u"", u""},
      {"GUID", {15}, Sequence16(), guid, guid},
      {"No Numeric type", {16}, ValueBytes{1, 2}, u"0x0102", u"0x0102"},
      {"Unknown type 13", {13}, ValueBytes{0xAB}, u"0xAB", u"0xAB"},
  };
  for (const Case& c : cases) {
    for (int mode : {FormatPreview, FormatInsert, FormatExport}) Check(c, FormatOne<Mdb3_Info>(c.column, c.bytes, mode), mode);
  }
}

TEST(ValueFormatting, OleTextsDependOnTheGeneration) {
  EXPECT_EQ(FormatOne<Mdb_Info>({11}, ValueBytes{1}, FormatPreview, true), u"OLE");
  EXPECT_EQ(FormatOne<Mdb3_Info>({11}, ValueBytes{1}, FormatPreview, true), u" ");
  EXPECT_EQ(FormatOne<Mdb3_Info>({11}, ValueBytes{1}, FormatExport), u"OLE");
}

TEST(ValueFormatting, UnlistedTypesAreNeverRetyped) {
  Mdb_Info engine;
  LoadColumn(engine, {13});
  for (int i = 0; i < 2; ++i) {
    const CrackedRow row(engine, MakeRow(ValueBytes{0x41, 0}, false));
    EXPECT_EQ(engine.FormatFieldValue(0, row.values(), 0, FormatPreview), u"0x4100");
  }
  EXPECT_EQ(engine.m_vecColumns4[0].desc.type, 13);
}

TEST(ValueFormatting, OutsideTheColumnsOrWithoutARowNothingIsReleased) {
  Mdb_Info engine;
  LoadColumn(engine, {4});
  const CrackedRow row(engine, MakeRow(LittleEndian(5, 4), false));
  EXPECT_EQ(engine.FormatFieldValue(1, row.values(), 0, FormatPreview), u"");
  EXPECT_EQ(engine.FormatFieldValue(0, nullptr, 0, FormatPreview), u"");
  EXPECT_NE(row[0].data, nullptr);
  EXPECT_EQ(engine.FormatFieldValue(0, row.values(), 0, FormatPreview), u"5");
  EXPECT_EQ(row[0].data, nullptr);

  Mdb3_Info jet3;
  LoadColumn(jet3, {4});
  EXPECT_EQ(jet3.FormatFieldValue(0, nullptr, 0, FormatPreview), u"");
}

TEST(ValueFormatting, NumericBeyond28DigitsKeepsEveryDigit) {
  // 2^96 + 1, beyond the file format's 28 digits: shown exactly rather than cut.
  ValueBytes bytes(17, 0);
  bytes[1] = 1;   // word 0 (most significant): 1
  bytes[13] = 1;  // word 3 (least significant): 1
  EXPECT_EQ(FormatOne<Mdb_Info>({16, 0}, bytes), u"79228162514264337593543950337");
  EXPECT_EQ(FormatOne<Mdb_Info>({16, 28}, bytes), u"7.9228162514264337593543950337");
}

TEST(ValueFormatting, GuidAndHexTexts) {
  EXPECT_EQ(GuidText(ByteView()), u" ");
  EXPECT_EQ(HexText(ByteView()), u"0x");
  const uint8_t bytes[] = {0x00, 0x0A, 0xFF};
  EXPECT_EQ(HexText(ByteView(bytes, 3)), u"0x000AFF");
}

#include <gtest/gtest.h>

#include "engine/TextDecoding.h"
#include "tests/engine/ValueFixture.h"

namespace {

std::u16string Jet4(const ValueBytes& b) { return DecodeJet4Text(ByteView(b.data(), b.size())); }
std::u16string Jet3(const ValueBytes& b) { return DecodeJet3Text(ByteView(b.data(), b.size())); }

}  // namespace

TEST(TextDecoding, CompressedRuns) {
  struct Case {
    ValueBytes bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {{0x41, 0x42, 0, 0x3A, 0x04, 0x3B, 0x04, 0, 0x43}, u"AB\u043A\u043BC"},
      {{0, 0x3A, 0x04}, u"\u043A"},                      // a run that ends with the value
      // An odd run drops its last byte; its closing zero starts a run of one byte,
      // which is dropped the same way.
      {{0, 0x3A, 0x04, 0x3B, 0, 0x41}, u"\u043A"},
      {{0, 0x3A, 0x04, 0x3B, 0, 0x41, 0x42, 0x43}, u"\u043A\u4241"},
      {{0x41, 0}, u"A"},
      {{0, 0}, u""},
      {{}, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeCompressedText(c.bytes.data(), static_cast<int>(c.bytes.size())), c.text) << c.bytes.size();
    ValueBytes marked = {0xFF, 0xFE};
    marked.insert(marked.end(), c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(Jet4(marked), c.text);
  }
  EXPECT_EQ(DecodeCompressedText(nullptr, 4), u"");
}

TEST(TextDecoding, Jet4Utf16) {
  EXPECT_EQ(Jet4({0x41, 0, 0x42, 0}), u"AB");
  EXPECT_EQ(Jet4({0x41, 0, 0x42}), u"AB");            // an odd final byte pairs with zero
  EXPECT_EQ(Jet4({0x41, 0, 0, 0, 0x42, 0}), u"A");     // up to the first NUL
  EXPECT_EQ(Jet4({0x3D, 0xD8, 0x00, 0xDE}), u"\U0001F600");  // beyond the BMP, as stored
  EXPECT_EQ(Jet4({0xFF}), u"\u00FF");
}

TEST(TextDecoding, Jet3Windows1252) {
  EXPECT_EQ(Jet3({0xE9, 0x74, 0xE9}), u"\u00E9t\u00E9");
  EXPECT_EQ(Jet3({0x80, 0x82, 0x8A, 0x99, 0x9C, 0x81}), u"\u20AC\u201A\u0160\u2122\u0153\u0081");
  EXPECT_EQ(Jet3({0xFF, 0xFE, 0x41, 0, 0x42}), u"A");
  EXPECT_EQ(Jet3({0xFF}), u"\u00FF");
}

TEST(TextDecoding, EnginesDecodeTheirOwnText) {
  EXPECT_EQ(FormatOne<Mdb_Info>({10}, ValueBytes{0xE9, 0}), u"\u00E9");
  EXPECT_EQ(FormatOne<Mdb3_Info>({10}, ValueBytes{0xE9, 0}), u"\u00E9");
  EXPECT_EQ(FormatOne<Mdb_Info>({10}, ValueBytes{0x80, 0x20}), u"\u2080");
  EXPECT_EQ(FormatOne<Mdb3_Info>({10}, ValueBytes{0x80, 0x20}), u"\u20AC ");
}

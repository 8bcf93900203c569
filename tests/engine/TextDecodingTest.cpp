#include <gtest/gtest.h>

#include "engine/values/TextDecoding.h"
#include "tests/engine/ValueFixture.h"

namespace {

std::u16string Jet4(const ValueBytes& b) { return DecodeJet4Text(ByteView(b.data(), b.size())); }
std::u16string Jet3(const ValueBytes& b) { return DecodeJet3Text(ByteView(b.data(), b.size())); }

// The decoding rules read one byte at a time, a byte past the value's end reading as
// zero: the reference the decoders are held to.
std::u16string ReferenceCompressed(const ValueBytes& b, size_t from) {
  auto at = [&](size_t i) -> uint8_t { return i < b.size() ? b[i] : 0; };
  std::u16string out;
  for (size_t i = from; i < b.size();) {
    if (at(i) != 0) {
      out.push_back(at(i++));
      continue;
    }
    size_t run = 0;
    while (at(i + 1 + run) != 0) ++run;
    for (size_t k = 0; k < run / 2; ++k) out.push_back(static_cast<char16_t>(at(i + 1 + 2 * k) | (at(i + 2 + 2 * k) << 8)));
    i += 2 + 2 * (run / 2);
  }
  return out;
}

std::u16string ReferenceJet4(const ValueBytes& b) {
  if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) return ReferenceCompressed(b, 2);
  std::u16string out;
  for (size_t i = 0; i < b.size(); i += 2) {
    const auto c = static_cast<char16_t>(b[i] | ((i + 1 < b.size() ? b[i + 1] : 0) << 8));
    if (c == 0) break;
    out.push_back(c);
  }
  return out;
}

}  // namespace

TEST(TextDecoding, FastPathsKeepTheByteRules) {
  struct Case {
    ValueBytes bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {{0xFF, 0xFE}, u""},                                 // a lone mark
      {{0xFF, 0xFE, 0}, u""},
      {{0xFE, 0xFF}, u"\uFFFE"},                           // the mark the other way round is a character
      {{0xFF}, u"\u00FF"},                                 // a lone odd byte
      {{0x41, 0, 0x42}, u"AB"},                            // an odd trailing byte
      {{0x41, 0, 0}, u"A"},                                // an odd trailing zero
      {{0x41, 0, 0, 0, 0x42, 0}, u"A"},                    // a zero inside ends the text
      {{0, 0x41}, u"\u4100"},
      {{0xE9, 0, 0x3A, 0x04, 0x00, 0x4E}, u"\u00E9\u043A\u4E00"},  // non-ASCII characters
      {{0xFF, 0xFE, 0xE9, 0x41, 0}, u"\u00E9A"},           // compressed Latin with a trailing zero
      {{0xFF, 0xFE, 0xE9, 0, 0x3A, 0x04, 0, 0xFC}, u"\u00E9\u043A\u00FC"},
      {{0xFF, 0xFE, 0x41, 0, 0x3A}, u"A"},                 // a run of one odd byte is dropped
      {{0xFF, 0xFE, 0x41, 0, 0, 0x42}, u"AB"},             // an empty run
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Jet4(c.bytes), c.text) << c.bytes.size();
    EXPECT_EQ(ReferenceJet4(c.bytes), c.text) << c.bytes.size();
  }

  // Values of every length up to 40 bytes, built mostly from zeros, marks and
  // non-ASCII bytes, with and without the mark in front.
  const uint8_t alphabet[] = {0, 0, 0x41, 0xE9, 0xFE, 0xFF, 0x04, 0x3A};
  uint32_t state = 12345;
  for (int n = 0; n < 4000; ++n) {
    ValueBytes bytes;
    if (n % 2 == 0) bytes = {0xFF, 0xFE};
    for (size_t len = static_cast<size_t>(n % 41); bytes.size() < len;) {
      state = state * 1103515245u + 12345u;
      bytes.push_back(alphabet[(state >> 16) % sizeof alphabet]);
    }
    ASSERT_EQ(Jet4(bytes), ReferenceJet4(bytes)) << n;
    ASSERT_EQ(DecodeCompressedText(bytes.data(), static_cast<int>(bytes.size())), ReferenceCompressed(bytes, 0)) << n;
  }
}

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
  EXPECT_EQ(Jet3({0x41, 0, 0x42}), u"A");
  EXPECT_EQ(Jet3({0xFF, 0xFE}), u"");
  EXPECT_EQ(Jet3({0xFE}), u"\u00FE");
  EXPECT_EQ(Jet3({}), u"");
}

TEST(TextDecoding, EnginesDecodeTheirOwnText) {
  EXPECT_EQ(FormatOne<Mdb_Info>({10}, ValueBytes{0xE9, 0}), u"\u00E9");
  EXPECT_EQ(FormatOne<Mdb3_Info>({10}, ValueBytes{0xE9, 0}), u"\u00E9");
  EXPECT_EQ(FormatOne<Mdb_Info>({10}, ValueBytes{0x80, 0x20}), u"\u2080");
  EXPECT_EQ(FormatOne<Mdb3_Info>({10}, ValueBytes{0x80, 0x20}), u"\u20AC ");
}

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/jet3/Jet3Layout.h"
#include "engine/jet3/Jet3Shapes.h"
#include "engine/jet3/Jet3TableHeader.h"
#include "engine/jet4/Jet4Layout.h"
#include "engine/jet4/Jet4Shapes.h"
#include "engine/jet4/Jet4TableHeader.h"
#include "engine/rows/DefinitionShape.h"
#include "engine/values/TextDecoding.h"
#include "tests/support/LvalBuilder.h"
#include "tests/support/RowBuilder.h"
#include "tests/support/SyntheticFile.h"

// A value's bytes can rule its column's type out, by the file format's rules; a text
// of control characters only makes it doubtful. The owner survey reads a page's
// rows only with a definition no value rules out, and prefers the one they fit
// without a doubt. Each case is a row of an Id and one value, held against a
// definition of those two columns.
namespace {

struct Jet4Values {
  static constexpr bool kJet4 = true;
  static RowBuilder Rows() { return RowBuilder::Jet4(); }
  static SyntheticFile File() { return SyntheticFile::Jet4(); }
  static DefinitionShape Shape(const RowBuilder& rows) {
    Jet4TableHeader header{};
    header.columnCount = header.maxColumns = rows.columnCount();
    return DefinitionShape::Of(header, rows.Columns4());
  }
  static constexpr const PageGeometry& kPages = jet4::kPages;
  static RowShape ShapeOf(ByteView page, const RowSlot& slot, bool variable) {
    return Jet4RowShape(page, slot, variable);
  }
  static std::u16string Decode(ByteView value) { return DecodeJet4Text(value); }
};

struct Jet3Values {
  static constexpr bool kJet4 = false;
  static RowBuilder Rows() { return RowBuilder::Jet3(); }
  static SyntheticFile File() { return SyntheticFile::Jet3(); }
  static DefinitionShape Shape(const RowBuilder& rows) {
    Jet3TableHeader header{};
    header.columnCount = header.maxColumns = rows.columnCount();
    return DefinitionShape::Of(header, rows.Columns3());
  }
  static constexpr const PageGeometry& kPages = jet3::kPages;
  static RowShape ShapeOf(ByteView page, const RowSlot& slot, bool variable) {
    return Jet3RowShape(page, slot, variable);
  }
  static std::u16string Decode(ByteView value) { return DecodeJet3Text(value); }
};

template <class Generation>
class RowValuesFit : public ::testing::Test {
 protected:
  static RowBuilder::Bytes Text(const std::u16string& text) {
    return Generation::kJet4 ? RowBuilder::Utf16(text) : RowBuilder::Bytes(text.begin(), text.end());
  }

  // How the values of the row {1, value} fit a definition of an Id and a column of
  // `type` (fixed-length when `fixedLength` is not 0).
  static DefinitionShape::ValueFit Fits(uint8_t type, uint16_t fixedLength, const RowBuilder::Bytes& value) {
    RowBuilder rows = Generation::Rows();
    rows.Fixed(jet::kTypeLong, 4);
    fixedLength ? rows.Fixed(type, fixedLength) : rows.Variable(type);
    SyntheticFile file = Generation::File();
    const int page = rows.AddDataPage(file, 1, {rows.Row({RowBuilder::U32(1), value})});
    const std::vector<uint8_t>& bytes = file.Page(page);
    const ByteView view(bytes.data(), bytes.size());
    const DefinitionShape definition = Generation::Shape(rows);
    const RowSlot slot = ReadRowSlot(view, Generation::kPages, 0);
    const RowShape shape = Generation::ShapeOf(view, slot, definition.VariableTable());
    const ByteView row = view.sub(static_cast<size_t>(slot.start), shape.length);
    EXPECT_TRUE(definition.Fits(shape));  // the layout always fits: the values decide
    return definition.ValuesFit(row, shape, Generation::Decode);
  }
};
using BothValueGenerations = ::testing::Types<Jet4Values, Jet3Values>;
TYPED_TEST_SUITE(RowValuesFit, BothValueGenerations);

RowBuilder::Bytes Header(uint16_t length, uint16_t flags) { return LvalBuilder::Header(length, flags, 1, 40); }

RowBuilder::Bytes Joined(RowBuilder::Bytes a, const RowBuilder::Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TYPED_TEST(RowValuesFit, AValueFitsOnlyATypeItCanBe) {
  using T = TestFixture;
  constexpr uint8_t kDate = jet::kTypeDateTime, kText = jet::kTypeText, kMemo = jet::kTypeMemo,
                    kOle = jet::kTypeOle, kLong = jet::kTypeLong, kDouble = jet::kTypeDouble;
  const RowBuilder::Bytes note = T::Text(u"a note");
    using Fit = DefinitionShape::ValueFit;
  constexpr Fit kFits = Fit::Fits, kDoubtful = Fit::Doubtful, kRuledOut = Fit::RuledOut;
  struct Case {
    const char* what;
    uint8_t type;
    uint16_t fixedLength;
    RowBuilder::Bytes value;
    Fit fit;
  };
  const Case cases[] = {
      {"a day of 2023", kDate, 8, RowBuilder::F64(44927.5), kFits},
      {"the first day of the year 100", kDate, 8, RowBuilder::F64(-657434.0), kFits},
      {"a day before the year 100", kDate, 8, RowBuilder::F64(-657435.0), kRuledOut},
      {"a day after the year 9999", kDate, 8, RowBuilder::F64(2958466.0), kRuledOut},
      {"no number at all", kDate, 8, RowBuilder::F64(std::numeric_limits<double>::quiet_NaN()), kRuledOut},
      {"the same NaN as a Double", kDouble, 8, RowBuilder::F64(std::numeric_limits<double>::quiet_NaN()), kFits},
      {"a date kept among the variable-length values", kDate, 0, RowBuilder::F64(3e7), kRuledOut},
      {"text with tab, line feed and carriage return", kText, 0, T::Text(u"one\ttwo\r\nthree"), kFits},
      {"a text with a control character", kText, 0, T::Text(u"one\x01two"), kDoubtful},
      {"a Memo kept whole in the row", kMemo, 0, LvalBuilder::Inline(note), kFits},
      {"a Memo of control characters", kMemo, 0, LvalBuilder::Inline(T::Text(u"\x02\x03")), kDoubtful},
      {"a Memo whose length is not what follows it", kMemo, 0, Joined(Header(40, 0x8000), note), kRuledOut},
      {"a Memo kept in a long-value row", kMemo, 0, Header(5000, 0x4000), kFits},
      {"a Memo in a long-value row with bytes behind", kMemo, 0, Joined(Header(5000, 0x4000), note), kRuledOut},
      {"a Memo header marked both ways", kMemo, 0, Header(5000, 0xC000), kRuledOut},
      {"an OLE Object of fewer bytes than its header", kOle, 0, RowBuilder::Bytes{1, 2, 3}, kRuledOut},
      {"a Long Integer among the variable-length values", kLong, 0, RowBuilder::U32(70000), kFits},
      {"three bytes for a Long Integer", kLong, 0, RowBuilder::Bytes{1, 2, 3}, kRuledOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(T::Fits(c.type, c.fixedLength, c.value), c.fit);
  }
}

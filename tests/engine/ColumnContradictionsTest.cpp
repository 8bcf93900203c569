#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/WideText.h"
#include "tests/engine/ScanFixture.h"
#include "tests/support/LvalBuilder.h"
#include "tests/support/RowWalk.h"
#include "tests/support/TableLayout.h"

// A column entry whose fixed-length flag contradicts its type lost that bit: its
// rows still keep the value where the type puts it, so it is read there and the
// log names the column. A type of one size kept among the variable-length values
// with a place of its own is how Access writes its system tables: read as marked,
// nothing said.
namespace {

constexpr uint8_t kLong = jet::kTypeLong, kDouble = jet::kTypeDouble, kText = jet::kTypeText,
                  kMemo = jet::kTypeMemo;

template <class Generation>
class ColumnContradictions : public ::testing::Test {
 protected:
  static constexpr bool kJet4 = Generation::kPageSize == 4096;
  // Where a descriptor keeps its flags.
  static constexpr size_t kDescriptorSize = kJet4 ? 25 : 18;
  static constexpr size_t kFlagsAt = kJet4 ? 15 : 13;

  static RowBuilder::Bytes Text(const std::u16string& text) {
    return kJet4 ? RowBuilder::Utf16(text) : RowBuilder::Bytes(text.begin(), text.end());
  }

  struct Read {
    std::vector<std::vector<std::u16string>> rows;
    std::vector<std::u16string> notes;
  };

  // The table's rows and the log, with the flag of the column at `flipped` (if any)
  // turned over in the definition.
  static Read RowsOf(const std::vector<TableColumn>& columns, const std::vector<std::vector<RowBuilder::Value>>& rows,
                     int flipped) {
    SyntheticFile file = Generation::File();
    TableLayout layout = TableLayout::Of(kJet4, columns);
    layout.tdef.SetRowCount(static_cast<uint32_t>(rows.size()));
    const std::vector<int> tdefPages = layout.tdef.AddTo(file);
    const int tdef = tdefPages.front();
    std::vector<RowBuilder::Bytes> built;
    for (const auto& values : rows) built.push_back(layout.rows.Row(values));
    const int data = layout.rows.AddDataPage(file, static_cast<uint32_t>(tdef), built);
    layout.tdef.SetOwnedPagesMap(TdefBuilder::AddInlineMap(file, {data}));
    layout.tdef.WriteTo(file, tdefPages);
    if (flipped >= 0) {
      const size_t at = layout.tdef.DescriptorStart() + kDescriptorSize * static_cast<size_t>(flipped) + kFlagsAt;
      file.Put8(tdef, at, file.Page(tdef)[at] ^ jet::kFixedLengthColumn);
    }
    OpenedFile<Generation> opened(file);
    opened.Scan();
    Read read;
    EXPECT_TRUE(opened.engine().LoadTableDefinition(tdef));
    read.rows = LiveRows(opened.engine(), tdef, FormatPreview);
    read.notes = opened.engine().m_damageLog.notes();
    return read;
  }

  static std::u16string Note(const std::u16string& text) { return u"The table defined at page 1: " + text; }
};
TYPED_TEST_SUITE(ColumnContradictions, BothGenerations);

}  // namespace

TYPED_TEST(ColumnContradictions, AColumnThatLostItsFlagIsReadAsItsTypeSays) {
  using T = TestFixture;
  const std::vector<std::vector<RowBuilder::Value>> prices = {
      {RowBuilder::U32(1), RowBuilder::F64(12.5), T::Text(u"first")},
      {RowBuilder::U32(2), RowBuilder::F64(-0.25), T::Text(u"second")}};
  const std::vector<std::vector<RowBuilder::Value>> notes = {
      {RowBuilder::U32(1), LvalBuilder::Inline(T::Text(u"a note"))},
      {RowBuilder::U32(2), LvalBuilder::Inline(T::Text(u"another"))}};
  struct Case {
    const char* what;
    std::vector<TableColumn> columns;
    const std::vector<std::vector<RowBuilder::Value>>& rows;
    int flipped;
    std::u16string note;
  };
  const Case cases[] = {
      {"a Double marked variable-length", {{u"Id", kLong, 4}, {u"Price", kDouble, 8}, {u"Name", kText, 0}}, prices, 1,
       T::Note(u"column \"Price\" (Double) is marked variable-length, but column \"Name\" holds its place among the "
               u"variable-length values: it is read as fixed-length, as its type says.")},
      {"a Memo marked fixed-length", {{u"Id", kLong, 4}, {u"Note", kMemo, 0}}, notes, 1,
       T::Note(u"column \"Note\" (Memo) is marked fixed-length, which a Memo column never is: it is read as "
               u"variable-length, as its type says.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto intact = T::RowsOf(c.columns, c.rows, -1);
    ASSERT_EQ(intact.rows.size(), 2u);
    EXPECT_TRUE(intact.notes.empty());
    const auto damaged = T::RowsOf(c.columns, c.rows, c.flipped);
    EXPECT_EQ(damaged.rows, intact.rows);
    EXPECT_EQ(damaged.notes, std::vector<std::u16string>{c.note});
  }
}

// System tables keep Long Integers among the variable-length values, each with an
// entry of its own in the row's offset table.
TYPED_TEST(ColumnContradictions, AVariableLengthLongWithAPlaceOfItsOwnIsNoContradiction) {
  using T = TestFixture;
  const auto read = T::RowsOf({{u"Id", kLong, 4}, {u"Count", kLong, 0}, {u"Name", kText, 0}},
                              {{RowBuilder::U32(1), RowBuilder::U32(70000), T::Text(u"x")}}, -1);
  EXPECT_EQ(read.rows, (std::vector<std::vector<std::u16string>>{{u"1", u"70000", u"x"}}));
  EXPECT_TRUE(read.notes.empty());
}

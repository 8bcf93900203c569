// The values of deleted rows: a row whose bytes have the table's shape is still no
// row of it when a Text or Memo value holds control characters or a date lies
// outside the years Access can store; such a row is skipped and counted. A row that
// can be one is kept, and live rows are never judged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "engine/MdbHost.h"
#include "tests/engine/RowFixture.h"
#include "tests/support/LvalBuilder.h"
#include "tests/support/RecordingHost.h"

namespace {

using Bytes = RowBuilder::Bytes;
using Value = RowBuilder::Value;

constexpr uint16_t kDeleted = 0xC000;

// Id (Long Integer), When (Date/Time), Name (Text), Note (Memo).
template <class Generation>
RowBuilder Columns() {
  RowBuilder rows = Generation::Rows();
  rows.Fixed(4, 4).Fixed(8, 8).Variable(10).Variable(12);
  return rows;
}

template <class Generation>
Bytes Text(const std::u16string& text) {
  if constexpr (Generation::kPageSize == 4096) return RowBuilder::Utf16(text);
  return Bytes(text.begin(), text.end());
}

Bytes Days(double days) {
  uint64_t raw;
  std::memcpy(&raw, &days, sizeof raw);
  return RowBuilder::U64(raw);
}

template <class Generation>
class DeletedRowValues : public ::testing::Test {
 protected:
  // A page of a live row and the row given, read as a deleted row and as a live
  // one: whether each came back, and what the deleted one added to the count.
  struct Outcome {
    bool deletedBack = false, liveBack = false;
    uint64_t skipped = 0;
  };
  Outcome Read(const std::function<Bytes(const RowBuilder&, LvalBuilder&)>& make) {
    Outcome outcome;
    for (const bool deleted : {true, false}) {
      RowFile<Generation> f(Columns<Generation>());
      LvalBuilder lval(f.file());
      const Bytes row = make(f.rows(), lval);
      const int page = f.AddPage({f.rows().Row({RowBuilder::U32(1), Days(1), Text<Generation>(u"live"), std::nullopt}), row});
      if (deleted) f.rows().SetRowEntry(f.file(), page, 1, static_cast<uint16_t>(f.rows().RowEntry(f.file(), page, 1) | kDeleted));
      f.Open();
      MdbHost host;
      RecordingLog log;
      host.m_pLogList = &log;
      f.engine().m_pFrame = &host;
      const CrackedRow read = f.Read(page, 1);
      (deleted ? outcome.deletedBack : outcome.liveBack) = static_cast<bool>(read);
      if (deleted) outcome.skipped = f.engine().m_nSkippedDeletedRows;
      EXPECT_TRUE(log.lines.empty()) << "judging a row writes nothing in the log";
      if (read) {
        EXPECT_EQ(read[0].deleted, deleted ? 1 : 0);
        EXPECT_EQ(ValueBytes(read, 0), RowBuilder::U32(7)) << "the row is handed on whole";
      }
      f.engine().m_pFrame = nullptr;
    }
    return outcome;
  }

  static Bytes Row(const RowBuilder& rows, Value when, Value name, Value note) {
    return rows.Row({RowBuilder::U32(7), std::move(when), std::move(name), std::move(note)});
  }
};
TYPED_TEST_SUITE(DeletedRowValues, BothRowGenerations);

}  // namespace

TYPED_TEST(DeletedRowValues, TextsAndDatesThatNoRowHolds) {
  const auto text = [](const std::u16string& s) { return Text<TypeParam>(s); };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    Value when, name;
    bool kept;
  } cases[] = {
      {"plain values", Days(36526.5), text(u"Smith"), true},
      {"tab, line feed and carriage return", Days(1), text(u"a\tb\r\nc"), true},
      {"nulls", std::nullopt, std::nullopt, true},
      {"a control character", Days(1), text(u"ab\x01" u"c"), false},
      {"an escape", Days(1), text(u"\x1B[0m"), false},
      {"a delete character", Days(1), text(u"a\x7F"), false},
      {"the first day of the year 100", Days(-657434.0), text(u"x"), true},
      {"the afternoon of that day", Days(-657434.75), text(u"x"), true},
      {"the day before it", Days(-657435.0), text(u"x"), false},
      {"the last day of 9999", Days(2958465.99), text(u"x"), true},
      {"the year 10000", Days(2958466.0), text(u"x"), false},
      {"not a number", Days(nan), text(u"x"), false},
      {"an infinite date", Days(std::numeric_limits<double>::infinity()), text(u"x"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto outcome = this->Read([&](const RowBuilder& rows, LvalBuilder&) { return this->Row(rows, c.when, c.name, std::nullopt); });
    EXPECT_TRUE(outcome.liveBack) << "a live row is never judged";
    EXPECT_EQ(outcome.deletedBack, c.kept);
    EXPECT_EQ(outcome.skipped, c.kept ? 0u : 1u);
  }
}

// A Memo is judged by its whole text, inline or on long-value pages, as far as its
// pointers lead to its own rows; a value whose chain ends early is kept (and said in the log only when it is read for the user).
TYPED_TEST(DeletedRowValues, MemoTextsWhereverTheyLie) {
  const auto ascii = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  const auto memo = [&](const std::string& s) {
    return TypeParam::kPageSize == 4096 ? RowBuilder::Utf16(std::u16string(s.begin(), s.end())) : ascii(s);
  };
  struct Case {
    const char* what;
    std::function<Bytes(LvalBuilder&)> note;
    bool kept;
  } cases[] = {
      {"inline text", [&](LvalBuilder&) { return LvalBuilder::Inline(memo("a note\r\n")); }, true},
      {"inline control characters", [&](LvalBuilder&) { return LvalBuilder::Inline(memo("a\x02\x03")); }, false},
      {"one long-value row", [&](LvalBuilder& l) { return l.OneRow(memo("kept on its own page")); }, true},
      {"control characters on a long-value row", [&](LvalBuilder& l) { return l.OneRow(memo("bad\x05")); }, false},
      {"control characters in a chain's last row",
       [&](LvalBuilder& l) { return l.Chain({memo("first part, "), memo("then \x10")}); }, false},
      // Where pages moved, a pointer leads to another value's row: its bytes are no
      // evidence against the row.
      {"a long-value row of another length",
       [&](LvalBuilder& l) {
         Bytes header = l.OneRow(memo("bad\x05 and more"));
         header[0] = static_cast<uint8_t>(header[0] - 4);
         return header;
       },
       true},
      {"a chain that ends early",
       [&](LvalBuilder& l) {
         Bytes header = l.Chain({memo("only part")});
         header[0] = 200;  // more bytes than the chain holds
         return header;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto outcome = this->Read([&](const RowBuilder& rows, LvalBuilder& lval) {
      return this->Row(rows, Days(1), Text<TypeParam>(u"x"), c.note(lval));
    });
    EXPECT_TRUE(outcome.liveBack);
    EXPECT_EQ(outcome.deletedBack, c.kept);
    EXPECT_EQ(outcome.skipped, c.kept ? 0u : 1u);
  }
}

// Judging a deleted row reads its Memo on other pages; the row's own page is the
// page buffer's again afterwards, and its Memo still reads whole for the user.
TYPED_TEST(DeletedRowValues, AJudgedRowStillReadsItsValues) {
  RowFile<TypeParam> f(Columns<TypeParam>());
  LvalBuilder lval(f.file());
  const Bytes note = lval.OneRow(TypeParam::kPageSize == 4096 ? RowBuilder::Utf16(u"long note") : Bytes{'l', 'o', 'n', 'g'});
  const int page = f.AddPage({this->Row(f.rows(), Days(2), Text<TypeParam>(u"kept"), note)});
  f.rows().SetRowEntry(f.file(), page, 0, static_cast<uint16_t>(f.rows().RowEntry(f.file(), page, 0) | kDeleted));
  f.Open();
  const CrackedRow row = f.Read(page, 0);
  ASSERT_TRUE(row);
  EXPECT_EQ(f.engine().m_pPageBuf[0], 1);
  EXPECT_EQ(f.engine().m_bufferedPage.page, page);
  EXPECT_EQ(f.engine().FormatFieldValue(2, row.values(), page, FormatPreview), u"kept");
  EXPECT_EQ(f.engine().FormatFieldValue(3, row.values(), page, FormatPreview),
            TypeParam::kPageSize == 4096 ? u"long note" : u"long");
}

// The list's row storage reads back every text exactly, whatever its characters,
// and follows inserts, sets, deletes and column changes as a plain table would.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/core/PackedRows.h"
#include "platform/core/WideText.h"

namespace {

using Table = std::vector<std::vector<std::u16string>>;

std::u16string Repeat(std::u16string_view piece, size_t times) {
  std::u16string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Every cell as the storage gives it back, up to `columns` cells a row.
Table ReadAll(const PackedRows& rows, size_t columns) {
  Table table;
  for (size_t r = 0; r < rows.size(); ++r) {
    table.emplace_back();
    for (size_t c = 0; c < columns; ++c) table.back().push_back(rows.Get(r, c));
  }
  return table;
}

}  // namespace

TEST(PackedRows, EveryTextReadsBackExactly) {
  std::u16string noise;
  std::mt19937 random(7);
  for (int i = 0; i < 3000; ++i) noise += static_cast<char16_t>(random() % 0xFFFF + 1);
  const struct {
    const char* name;
    std::u16string text;
  } cases[] = {
      {"empty", u""},
      {"ASCII", u"Customer 31130"},
      {"Latin-1", u"Customer \u00DCn\u00EFcode"},
      {"beyond Latin-1", u"\u041A\u043E\u0434 \u4E2D\u6587"},
      {"a surrogate pair", u"smile \U0001F600"},
      {"lone halves of pairs", u"a\xD800z\xDC00"},
      {"a NUL inside", std::u16string(u"a\0b", 3)},
      {"long and repetitive", Repeat(u"long note ", 300)},
      {"long, repetitive and wide", Repeat(u"\u4E2D\u6587 note ", 200)},
      {"one character many times", std::u16string(5000, u'x')},
      {"long and without repeats", noise},
  };
  PackedRows rows;
  for (const auto& c : cases) {
    rows.Insert(rows.size(), u"before");
    rows.Set(rows.size() - 1, 1, c.text);
    rows.Set(rows.size() - 1, 2, u"after");
  }
  for (size_t r = 0; r < std::size(cases); ++r) {
    EXPECT_EQ(rows.Get(r, 0), u"before") << cases[r].name;
    EXPECT_EQ(rows.Get(r, 1), cases[r].text) << cases[r].name;
    EXPECT_EQ(rows.Get(r, 2), u"after") << cases[r].name;
    EXPECT_EQ(rows.Get(r, 3), u"") << cases[r].name;
  }
}

// A long run of changes of every kind, in the order a seeded generator picks them,
// against a plain table: enough rows to fill several blocks, rows changed after
// later ones were written (so that they move), and rows deleted from the middle.
TEST(PackedRows, FollowsEveryChangeAsAPlainTableWould) {
  constexpr size_t kColumns = 6;
  std::mt19937 random(2024);
  auto pick = [&](size_t below) { return static_cast<size_t>(random() % below); };
  auto someText = [&] {
    switch (pick(4)) {
      case 0: return std::u16string();
      case 1: return text::FromUtf8("row " + std::to_string(random()));
      case 2: return Repeat(u"\u00E9t\u00E9 ", 20 + pick(200));
      default: return Repeat(u"\u4E2D", 1 + pick(40));
    }
  };
  PackedRows rows;
  Table model;
  for (int step = 0; step < 60000; ++step) {
    const size_t choice = pick(100);
    if (choice < 45 || model.empty()) {
      const size_t at = pick(model.size() + 1);
      const std::u16string first = someText();
      rows.Insert(at, first);
      model.insert(model.begin() + static_cast<ptrdiff_t>(at), std::vector<std::u16string>{first});
    } else if (choice < 90) {
      const size_t r = pick(model.size()), c = pick(kColumns);
      const std::u16string value = someText();
      rows.Set(r, c, value);
      if (model[r].size() <= c) model[r].resize(c + 1);
      model[r][c] = value;
    } else {
      const size_t r = pick(model.size());
      rows.Erase(r);
      model.erase(model.begin() + static_cast<ptrdiff_t>(r));
    }
    if (step == 20000) {
      rows.Clear();
      model.clear();
    }
  }
  ASSERT_GT(rows.ReservedBytes(), size_t{1} << 20) << "the rows fill more than one block";
  ASSERT_EQ(rows.size(), model.size());
  for (auto& row : model) row.resize(kColumns);
  EXPECT_EQ(ReadAll(rows, kColumns), model);
}

TEST(PackedRows, ColumnsInsertedAndRemovedMoveTheCellsOfRowsThatReachThem) {
  PackedRows rows;
  rows.Insert(0, u"a0");
  rows.Set(0, 1, u"a1");
  rows.Set(0, 2, u"a2");
  rows.Insert(1, u"b0");  // one cell only
  rows.InsertCell(1);
  EXPECT_EQ(ReadAll(rows, 4), (Table{{u"a0", u"", u"a1", u"a2"}, {u"b0", u"", u"", u""}}));
  rows.EraseCell(0);
  EXPECT_EQ(ReadAll(rows, 3), (Table{{u"", u"a1", u"a2"}, {u"", u"", u""}}));
  rows.EraseCell(5);  // beyond every row: nothing moves
  EXPECT_EQ(ReadAll(rows, 3), (Table{{u"", u"a1", u"a2"}, {u"", u"", u""}}));
}

// A preview keeps a row of a table for about the bytes of its texts: not a heap
// block per cell, and a long text that repeats itself far less than its length.
TEST(PackedRows, ARowCostsAboutItsTexts) {
  constexpr size_t kRows = 100000;
  PackedRows rows;
  for (size_t r = 0; r < kRows; ++r) {
    rows.Insert(r, text::FromUtf8(std::to_string(r + 1)));
    rows.Set(r, 1, u"Customer \u00DCn\u00EFcode 31130");
    rows.Set(r, 2, u"2112.4800");
    rows.Set(r, 3, u"01/01/2000 00:01:00");
    rows.Set(r, 4, r % 10 ? u"note" : Repeat(u"long note ", 100));
  }
  // 6 + 22 + 9 + 19 + 4 bytes of text, a length byte each, a row header and its place.
  EXPECT_LT(rows.ReservedBytes(), kRows * 90);
}

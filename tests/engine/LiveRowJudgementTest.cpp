// Which rows of a table are live, judged by what the file keeps: its usage map,
// the owner field of its pages, the row count of its definition, and whether each
// row can be a row of the table. Damaged copies of a small keyed table: every live
// row read is one of the table's rows (none invented), and the rows lost are only
// those the damage took.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/CrackedRow.h"
#include "platform/core/WideText.h"
#include "tests/engine/ScanFixture.h"
#include "tests/support/RecoveredRows.h"
#include "tests/support/RowWalk.h"
#include "tests/support/TableLayout.h"

namespace {

using Cells = std::vector<std::u16string>;
using Notes = std::vector<std::u16string>;

constexpr int kPages = 4;
constexpr int kRowsPerPage = 8;
constexpr int kRows = kPages * kRowsPerPage;

// Orders (Id, a Long Integer and its primary key unless asked otherwise; Name, a
// Text) on four data pages listed in its map, its header counting its rows, as
// Access writes a table. Each page's names have a length of their own, so that no
// two pages lay their rows out alike unless asked to.
template <class Generation>
struct Orders {
  static constexpr bool kJet4 = Generation::kPageSize == 4096;

  explicit Orders(bool pagesAlike = false, bool keyed = true) {
    if (keyed) layout.AddIndex(u"PrimaryKey", {0}, 1);
    layout.tdef.SetRowCount(kRows);
    definition = layout.tdef.AddTo(file);
    for (int p = 0; p < kPages; ++p) {
      std::vector<RowBuilder::Bytes> rows;
      for (int r = 0; r < kRowsPerPage; ++r) {
        const uint32_t id = static_cast<uint32_t>(p * kRowsPerPage + r + 1);
        rows.push_back(Row(id, Name(id, pagesAlike ? 0 : p)));
      }
      pages.push_back(layout.rows.AddDataPage(file, static_cast<uint32_t>(table()), rows));
    }
    Map(pages);
  }

  int table() const { return definition.front(); }

  RowBuilder::Bytes Row(uint32_t id, const std::u16string& name) const {
    return layout.rows.Row({RowBuilder::U32(id), Text(name)});
  }
  static RowBuilder::Bytes Text(const std::u16string& text) {
    return kJet4 ? RowBuilder::Utf16(text) : RowBuilder::Bytes(text.begin(), text.end());
  }
  static std::u16string Name(uint32_t id, int page) {
    return u"order " + text::Number(id) + std::u16string(3 * page, u'.');
  }

  // Writes the definition again with a map listing these pages and this row count.
  void Map(const std::vector<int>& listed, std::optional<uint32_t> rows = std::nullopt) {
    if (rows) layout.tdef.SetRowCount(*rows);
    layout.tdef.SetOwnedPagesMap(TdefBuilder::AddInlineMap(file, listed)).WriteTo(file, definition);
  }

  // The intact table's rows, as the walk formats them.
  static std::vector<Cells> AllRows(bool pagesAlike = false) {
    std::vector<Cells> rows;
    for (int p = 0; p < kPages; ++p) {
      for (int r = 0; r < kRowsPerPage; ++r) {
        const uint32_t id = static_cast<uint32_t>(p * kRowsPerPage + r + 1);
        rows.push_back({text::Number(id), Name(id, pagesAlike ? 0 : p)});
      }
    }
    return rows;
  }

  SyntheticFile file = Generation::File();
  TableLayout layout = TableLayout::Of(kJet4, {{u"Id", jet::kTypeLong, 4}, {u"Name", jet::kTypeText, 0}});
  std::vector<int> definition;
  std::vector<int> pages;
};

// What a reading of the table gave: its live rows, its rows read as deleted, and
// the notes of the log.
struct Reading {
  std::vector<Cells> live, deleted;
  Notes notes;
};

template <class Generation>
class LiveRowJudgement : public ::testing::Test {
 protected:
  static Reading Read(const std::vector<uint8_t>& bytes, int table) {
    OpenedFile<Generation> file(bytes);
    file.Scan();
    auto& engine = file.engine();
    engine.LoadTableDefinition(table);
    Reading reading;
    EachRow(engine, table, FormatExport, [&](MdbFieldValue*, const Cells& cells, bool deleted) {
      (deleted ? reading.deleted : reading.live).push_back(cells);
    });
    reading.notes = engine.m_damageLog.notes();
    return reading;
  }

  // Live rows read that are no row of the intact table, or repeat one.
  static size_t Invented(const std::vector<Cells>& intact, const std::vector<Cells>& live) {
    return live.size() - recovery::ExactMatches(intact, live);
  }
  static size_t Lost(const std::vector<Cells>& intact, const std::vector<Cells>& live) {
    return intact.size() - recovery::ExactMatches(intact, live);
  }

  static size_t EntryAt(int row) { return Generation::kRowCountOffset + 2 + 2 * static_cast<size_t>(row); }
  static std::u16string Recovered(int found) {
    return u"Table \"1\": " + text::Number(found) + u" of the " + text::Number(kRows) +
           u" rows its definition counts were recovered";
  }
};
TYPED_TEST_SUITE(LiveRowJudgement, BothGenerations);

}  // namespace

// The intact table: its rows, nothing said.
TYPED_TEST(LiveRowJudgement, AnIntactTableIsReadWholeAndNothingIsSaid) {
  Orders<TypeParam> orders;
  const Reading reading = this->Read(orders.file.Bytes(), orders.table());
  EXPECT_EQ(reading.live, Orders<TypeParam>::AllRows());
  EXPECT_TRUE(reading.deleted.empty());
  EXPECT_TRUE(reading.notes.empty());
}

// Each bit of each row-offset entry of a page flipped in turn: a row whose offset
// moved is no row, and neither is the row after it, whose end moved with it, nor a
// neighbour the moved offset lands among; no flip makes a row up.
TYPED_TEST(LiveRowJudgement, AFlippedRowOffsetLosesAtMostTheRowsItMovesAndInventsNone) {
  Orders<TypeParam> orders;
  const std::vector<Cells> intact = Orders<TypeParam>::AllRows();
  const std::vector<uint8_t> bytes = orders.file.Bytes();
  const int page = orders.pages[1];
  size_t invented = 0, lost = 0, flips = 0;
  for (int row = 0; row < kRowsPerPage; ++row) {
    for (unsigned bit = 0; bit < 16; ++bit, ++flips) {
      std::vector<uint8_t> flipped = bytes;
      flipped[static_cast<size_t>(page) * TypeParam::kPageSize + this->EntryAt(row) + bit / 8] ^=
          static_cast<uint8_t>(1u << (bit % 8));
      const Reading reading = this->Read(flipped, orders.table());
      invented += this->Invented(intact, reading.live);
      lost += this->Lost(intact, reading.live);
      EXPECT_LE(this->Lost(intact, reading.live), 3u) << "row " << row << " bit " << bit;
      // What it lost is counted.
      const int found = static_cast<int>(reading.live.size());
      if (found < kRows) {
        EXPECT_NE(std::find(reading.notes.begin(), reading.notes.end(), this->Recovered(found)), reading.notes.end());
      }
    }
  }
  EXPECT_EQ(invented, 0u);
  EXPECT_GT(lost, 0u);
  std::cout << flips << " flips: " << lost << " rows lost, " << invented << " invented\n";
}

// A torn write: the last sectors of a page hold another page's bytes. The rows
// read through the torn page's own offsets there are the other page's, and are
// not read a second time: laid out alike, the very same rows; laid out otherwise,
// bytes cut across rows. A table without a key can hold equal rows, but not a
// stretch of rows unlike each other twice over at the same places: that is a copy
// as well. Pages outside the map that make up the count are held apart alike.
TYPED_TEST(LiveRowJudgement, ATornTailIsTheOtherPagesRowsNotASecondCopy) {
  struct Case {
    const char* what;
    bool alike, keyed, mapped;
  };
  const Case cases[] = {{"pages laid out alike", true, true, true},
                        {"pages laid out otherwise", false, true, true},
                        {"a table without a key", true, false, true},
                        {"pages its map does not list", true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Orders<TypeParam> orders(c.alike, c.keyed);
    if (!c.mapped) orders.Map({});
    const std::vector<Cells> intact = Orders<TypeParam>::AllRows(c.alike);
    std::vector<uint8_t> bytes = orders.file.Bytes();
    const size_t torn = TypeParam::kPageSize / 2;  // the last half of the page's sectors
    // Ids of as many digits on both: rows laid out alike are the very same bytes.
    const size_t page = static_cast<size_t>(orders.pages[3]) * TypeParam::kPageSize;
    const size_t source = static_cast<size_t>(orders.pages[2]) * TypeParam::kPageSize;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(source + TypeParam::kPageSize - torn), torn,
                bytes.begin() + static_cast<std::ptrdiff_t>(page + TypeParam::kPageSize - torn));

    const Reading reading = this->Read(bytes, orders.table());
    EXPECT_EQ(this->Invented(intact, reading.live), 0u);
    // The torn page's rows lay in its tail: they are lost, and only they.
    EXPECT_EQ(this->Lost(intact, reading.live), static_cast<size_t>(kRowsPerPage));
    EXPECT_NE(std::find(reading.notes.begin(), reading.notes.end(), this->Recovered(kRows - kRowsPerPage)),
              reading.notes.end());
  }
}

// Rows alike on pages alike are no torn tail in a table without a key: every one
// of them is read.
TYPED_TEST(LiveRowJudgement, EqualRowsOfATableWithoutAKeyAreAllRead) {
  SyntheticFile file = TypeParam::File();
  TableLayout layout =
      TableLayout::Of(Orders<TypeParam>::kJet4, {{u"Id", jet::kTypeLong, 4}, {u"Name", jet::kTypeText, 0}});
  layout.tdef.SetRowCount(kRows);
  const std::vector<int> definition = layout.tdef.AddTo(file);
  const RowBuilder::Bytes row = layout.rows.Row({RowBuilder::U32(1), Orders<TypeParam>::Text(u"order")});
  std::vector<int> pages;
  for (int p = 0; p < kPages; ++p) {
    pages.push_back(layout.rows.AddDataPage(file, static_cast<uint32_t>(definition.front()),
                                            std::vector<RowBuilder::Bytes>(kRowsPerPage, row)));
  }
  layout.tdef.SetOwnedPagesMap(TdefBuilder::AddInlineMap(file, pages)).WriteTo(file, definition);

  const Reading reading = this->Read(file.Bytes(), definition.front());
  EXPECT_EQ(reading.live, std::vector<Cells>(kRows, Cells{u"1", u"order"}));
  EXPECT_TRUE(reading.notes.empty());
}

// A Null in the primary key is no row Access could hold: the row is not live; it
// comes back beside the deleted rows, and the log counts it.
TYPED_TEST(LiveRowJudgement, ARowWithANullKeyIsNotLive) {
  Orders<TypeParam> orders;
  // The first page again, its row 3 with a Null Id.
  std::vector<RowBuilder::Bytes> rows;
  for (int r = 0; r < kRowsPerPage; ++r) {
    const uint32_t id = static_cast<uint32_t>(r + 1);
    rows.push_back(r == 3 ? orders.layout.rows.Row({std::nullopt, orders.Text(orders.Name(id, 0))})
                          : orders.Row(id, orders.Name(id, 0)));
  }
  std::vector<int> listed = orders.pages;
  listed[0] = orders.layout.rows.AddDataPage(orders.file, static_cast<uint32_t>(orders.table()), rows);
  orders.file.Page(orders.pages[0])[4] = 0;  // the old page names no table
  orders.file.Page(orders.pages[0])[5] = 0;
  orders.Map(listed);

  std::vector<Cells> intact = Orders<TypeParam>::AllRows();
  const Reading reading = this->Read(orders.file.Bytes(), orders.table());
  EXPECT_EQ(this->Invented(intact, reading.live), 0u);
  EXPECT_EQ(this->Lost(intact, reading.live), 1u);
  ASSERT_EQ(reading.deleted.size(), 1u);
  EXPECT_EQ(reading.deleted[0].back(), orders.Name(4, 0));
  EXPECT_EQ(reading.notes,
            (Notes{u"Table \"1\": 1 rows on its pages cannot be rows of the table and were not read as live rows.",
                   this->Recovered(kRows - 1)}));
}

// The map leaves out a live page (a bit cleared): the rows the definition counts
// are made up from the pages naming the table outside the map, the one that holds
// rows that fit before freed pages of junk, and the log says so.
TYPED_TEST(LiveRowJudgement, ARowCountDeficitIsMadeUpFromOutsideTheMap) {
  Orders<TypeParam> orders;
  const RowBuilder::Bytes junk = {0xFF, 0x7F, 0x01, 0x02, 0x03};
  // A freed page before the one left out: one old row that fits, the rest junk.
  const uint32_t table = static_cast<uint32_t>(orders.table());
  orders.layout.rows.AddDataPage(orders.file, table, {orders.Row(900, u"old"), junk, junk, junk});
  orders.Map({orders.pages[0], orders.pages[1], orders.pages[3]});

  const Reading reading = this->Read(orders.file.Bytes(), orders.table());
  EXPECT_EQ(reading.live.size(), static_cast<size_t>(kRows));
  EXPECT_EQ(this->Invented(Orders<TypeParam>::AllRows(), reading.live), 0u);
  EXPECT_EQ(reading.notes, (Notes{u"Table \"1\": 8 rows of pages its usage map does not list were read as live rows, "
                                  u"to make up the rows its definition counts."}));
}

// A count below the rows of the map's sound pages (Jet lets it lag, on healthy
// files too): every row stays live, and nothing is lost, so nothing is said.
TYPED_TEST(LiveRowJudgement, ACountBelowTheRowsIsNoCap) {
  Orders<TypeParam> orders;
  orders.Map(orders.pages, kRows - 5);
  const Reading reading = this->Read(orders.file.Bytes(), orders.table());
  EXPECT_EQ(reading.live, Orders<TypeParam>::AllRows());
  EXPECT_TRUE(reading.notes.empty());
}

// A page the map lists whose owner field names another table (one bit flipped):
// its rows are whole rows of this table and not of that one, so it stays this
// table's; the other table's walk does not read it at all.
TYPED_TEST(LiveRowJudgement, AListedPageNamingAnotherTableStaysWhenItsRowsFit) {
  Orders<TypeParam> orders;
  // Another table, of one Date/Time column, with one page of its own.
  TableLayout other = TableLayout::Of(Orders<TypeParam>::kJet4, {{u"When", jet::kTypeDateTime, 8}});
  other.tdef.SetRowCount(1);
  const std::vector<int> otherDefinition = other.tdef.AddTo(orders.file);
  const int otherPage = other.rows.AddDataPage(orders.file, static_cast<uint32_t>(otherDefinition.front()),
                                               {other.rows.Row({RowBuilder::U64(0)})});
  other.tdef.SetOwnedPagesMap(TdefBuilder::AddInlineMap(orders.file, {otherPage}))
      .WriteTo(orders.file, otherDefinition);
  orders.file.Put32(orders.pages[2], jet::kPageLinkAt, static_cast<uint32_t>(otherDefinition.front()));

  const Reading reading = this->Read(orders.file.Bytes(), orders.table());
  EXPECT_EQ(reading.live, Orders<TypeParam>::AllRows());
  EXPECT_EQ(reading.notes, (Notes{u"Table \"1\": 1 pages its usage map lists name another table as their owner but "
                                  u"hold rows of this one: they are read as its pages."}));
  const Reading theirs = this->Read(orders.file.Bytes(), otherDefinition.front());
  EXPECT_EQ(theirs.live.size(), 1u);
  EXPECT_TRUE(theirs.deleted.empty());
}

// The judgement of a table does not hang on what the reader loaded before its walk:
// another table's definition, or this one's without its indexes.
TYPED_TEST(LiveRowJudgement, EveryReaderGetsTheSameRows) {
  Orders<TypeParam> orders;
  const RowBuilder::Bytes nullKey = orders.layout.rows.Row({std::nullopt, RowBuilder::Bytes{}});
  orders.layout.rows.AddDataPage(orders.file, static_cast<uint32_t>(orders.table()), {nullKey, orders.Row(99, u"x")});
  const std::vector<uint8_t> bytes = orders.file.Bytes();

  std::vector<std::vector<bool>> marks;
  for (int loaded : {orders.table(), 0}) {
    OpenedFile<TypeParam> file(bytes);
    file.Scan();
    auto& engine = file.engine();
    engine.m_bLoadIndexes = loaded != 0;
    if (loaded != 0) engine.LoadTableDefinition(loaded);
    std::vector<bool> deleted;
    for (int64_t n = 1; engine.SeekDataPage(orders.table(), n); ++n) {
      for (int r = 0; r < engine.m_nPageRows; ++r) {
        engine.LoadTableDefinition(orders.table());
        const CrackedRow row = CrackedRow::Read(engine, r);
        deleted.push_back(!row || row.deleted());
      }
    }
    marks.push_back(deleted);
  }
  EXPECT_EQ(marks[0], marks[1]);
}

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/WideText.h"
#include "tests/engine/ScanFixture.h"
#include "tests/support/DamagedCopy.h"
#include "tests/support/RecoveredRows.h"
#include "tests/support/SampleTable.h"
#include "tests/support/TableLayout.h"

// Pages put back out of place keep the owner they name, but the page they name can
// now hold another table's definition. Rows are read with the definition their own
// bytes fit, the tables are listed where their definitions went, and the log says
// which pages were given to which definition.
namespace {

constexpr uint8_t kLong = jet::kTypeLong;
constexpr uint8_t kDouble = jet::kTypeDouble;
constexpr uint8_t kDate = jet::kTypeDateTime;
constexpr uint8_t kText = jet::kTypeText;

// Two tables of the file, their rows over several pages.
struct TwoTables {
  SyntheticFile file;
  int first = 0, second = 0;
  size_t rows = 0;
};

// Doubles this far apart lie beyond the last day of the Access calendar.
constexpr double kNoDateStep = 1e7;

template <class Generation>
class MovedPages : public ::testing::Test {
 protected:
  static constexpr bool kJet4 = Generation::kPageSize == 4096;

  static RowBuilder::Value Text(const std::u16string& text) {
    return kJet4 ? RowBuilder::Utf16(text) : RowBuilder::Bytes(text.begin(), text.end());
  }

  // A table of these columns with `rows` rows, 10 to a page: Long columns count the
  // rows, Double columns hold the row times `doubleStep` plus a quarter (by default
  // no day of the Access calendar), Date/Time columns a day of 2023 and Text columns
  // "Row n".
  static int AddTable(SyntheticFile& file, const std::vector<TableColumn>& columns, int rows,
                      double doubleStep = kNoDateStep) {
    TableLayout layout = TableLayout::Of(kJet4, columns);
    layout.tdef.SetRowCount(static_cast<uint32_t>(rows));
    const int tdef = layout.tdef.AddTo(file).front();
    std::vector<RowBuilder::Bytes> built;
    for (int r = 1; r <= rows; ++r) {
      std::vector<RowBuilder::Value> values;
      for (const TableColumn& c : columns) {
        if (c.type == kText) {
          values.push_back(Text(u"Row " + text::Number(r)));
        } else if (c.type == kLong) {
          values.push_back(RowBuilder::U32(static_cast<uint32_t>(r)));
        } else if (c.type == kDate) {
          values.push_back(RowBuilder::F64(44927.0 + r));
        } else {
          values.push_back(RowBuilder::F64(doubleStep * r + 0.25));
        }
      }
      built.push_back(layout.rows.Row(values));
    }
    layout.rows.AddDataPages(file, static_cast<uint32_t>(tdef), built, 10, {});
    return tdef;
  }

  static TwoTables Tables(const std::vector<TableColumn>& first, const std::vector<TableColumn>& second,
                          int secondRows = 25, double doubleStep = kNoDateStep) {
    TwoTables t{Generation::File()};
    t.first = AddTable(t.file, first, 30, doubleStep);
    t.second = AddTable(t.file, second, secondRows, doubleStep);
    t.rows = static_cast<size_t>(30 + secondRows);
    return t;
  }

  // Rows of the intact tables that the copy gives back exactly, each table looked
  // for where its definition now lies.
  static size_t RowsBack(const TwoTables& tables, const DamagedCopy& copy) {
    TempDir dir;
    tables.file.Write(dir / "intact.mdb");
    copy.Write(dir / "moved.mdb");
    const auto intact = recovery::ReadIntact(dir / "intact.mdb", {tables.first, tables.second});
    EXPECT_EQ(recovery::IntactRowCount(intact), tables.rows);
    return recovery::RecoveredRows(intact, recovery::ReadAdvanced(dir / "moved.mdb"),
                                   [&](size_t p) { return copy.PlaceOf(p); });
  }

  static std::vector<std::u16string> ScanNotes(const DamagedCopy& copy) {
    OpenedFile<Generation> file(copy.bytes());
    file.Scan();
    return file.engine().m_damageLog.notes();
  }

  static std::u16string EitherOwner(int pages, int named, int low, int high, int readWith) {
    return text::Number(pages) + u" data pages name page " + text::Number(named) +
           u" as their table, and their rows fit the tables defined at pages " + text::Number(low) + u" and " +
           text::Number(high) + u" alike: either can be their owner. They are read with the one at page " +
           text::Number(readWith) + u".";
  }

  // The definition of each table moved onto the first data page of the other, whose
  // pages took their places.
  static DamagedCopy DefinitionsOnEachOthersFirstDataPage(const TwoTables& tables) {
    DamagedCopy copy(tables.file.Bytes());
    copy.SwapPages(static_cast<size_t>(tables.first), static_cast<size_t>(tables.second) + 1);
    copy.SwapPages(static_cast<size_t>(tables.second), static_cast<size_t>(tables.first) + 1);
    return copy;
  }

  static std::u16string Moved(int pages, int named, int to) {
    return text::Number(pages) + u" data pages name page " + text::Number(named) +
           u" as their table, but hold rows of the table defined at page " + text::Number(to) +
           u": they are read with that definition.";
  }
};
TYPED_TEST_SUITE(MovedPages, BothGenerations);

const std::vector<TableColumn> kIdAndName = {{u"Id", kLong, 4}, {u"Name", kText, 0}};
// Its rows do not fit the table above, nor the other way round: its fixed-length
// area is longer than theirs, and it holds more columns than they can.
const std::vector<TableColumn> kOrderLines = {
    {u"Price", kDouble, 8}, {u"Quantity", kLong, 4}, {u"Note", kText, 0}, {u"Shipped", kDate, 8}};
// The same layout as each other, other types: rows of one fit the other unless a
// value rules the type out.
const std::vector<TableColumn> kReadings = {{u"Id", kLong, 4}, {u"Reading", kDouble, 8}};
const std::vector<TableColumn> kVisits = {{u"Id", kLong, 4}, {u"Visited", kDate, 8}};
// Rows of the first table fit it as rows written before its third column was added.
const std::vector<TableColumn> kIdNameAndMore = {{u"Id", kLong, 4}, {u"Name", kText, 0}, {u"Count", kLong, 4}};

}  // namespace

TYPED_TEST(MovedPages, SwappedDefinitionsGiveEachTableItsOwnRows) {
  for (const auto* second : {&kOrderLines, &kIdNameAndMore}) {
    SCOPED_TRACE(second->size());
    const TwoTables tables = this->Tables(kIdAndName, *second);
    DamagedCopy copy(tables.file.Bytes());
    copy.SwapPages(static_cast<size_t>(tables.first), static_cast<size_t>(tables.second));

    EXPECT_EQ(this->RowsBack(tables, copy), 55u);
    const std::vector<std::u16string> notes = this->ScanNotes(copy);
    EXPECT_NE(std::find(notes.begin(), notes.end(), this->Moved(3, tables.second, tables.first)), notes.end());
    EXPECT_NE(std::find(notes.begin(), notes.end(), this->Moved(3, tables.first, tables.second)), notes.end());
  }
}

TYPED_TEST(MovedPages, ADefinitionSwappedWithADataPage) {
  const TwoTables tables = this->Tables(kIdAndName, kOrderLines);
  DamagedCopy copy(tables.file.Bytes());
  const size_t dataPage = static_cast<size_t>(tables.second) + 1;  // the second table's first data page
  copy.SwapPages(static_cast<size_t>(tables.first), dataPage);

  EXPECT_EQ(this->RowsBack(tables, copy), 55u);
  const std::vector<std::u16string> notes = this->ScanNotes(copy);
  EXPECT_NE(std::find(notes.begin(), notes.end(), this->Moved(3, tables.first, static_cast<int>(dataPage))),
            notes.end());
}

TYPED_TEST(MovedPages, ClustersPutBackInTheWrongOrder) {
  const TwoTables tables = this->Tables(kIdAndName, kOrderLines);
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    DamagedCopy copy(tables.file.Bytes());
    copy.ShuffleClusters(seed);
    EXPECT_EQ(this->RowsBack(tables, copy), 55u);
  }
}

// Tables of one shape and one row count are told apart by their usage maps: each
// lists its own table's data pages, which name the page the definition lay on. A
// map still tells when one of the pages it lists was swapped with the other table's.
TYPED_TEST(MovedPages, SameShapedTablesAreToldApartByTheirMaps) {
  for (bool dataPagesSwapped : {false, true}) {
    SCOPED_TRACE(dataPagesSwapped);
    SyntheticFile file = TypeParam::File();
    const SampleTable a = SampleTable::AddTo(file, {.rows = 30});
    const SampleTable b = SampleTable::AddTo(file, {.rows = 30, .pagedMap = true});
    DamagedCopy copy(file.Bytes());
    copy.SwapPages(static_cast<size_t>(a.tdefPage), static_cast<size_t>(b.tdefPage));
    if (dataPagesSwapped)
      copy.SwapPages(static_cast<size_t>(a.dataPages.front()), static_cast<size_t>(b.dataPages.front()));

    OpenedFile<TypeParam> opened(copy.bytes());
    opened.Scan();
    const MdbParent& engine = opened.engine();
    EXPECT_EQ(engine.m_ownerSurvey.DefinitionOf(a.tdefPage), b.tdefPage);
    EXPECT_EQ(engine.m_ownerSurvey.DefinitionOf(b.tdefPage), a.tdefPage);
    for (size_t i = 0; i < a.dataPages.size(); ++i) {
      EXPECT_EQ(engine.m_vecPageOwner[copy.PlaceOf(static_cast<size_t>(a.dataPages[i]))], b.tdefPage);
      EXPECT_EQ(engine.m_vecPageOwner[copy.PlaceOf(static_cast<size_t>(b.dataPages[i]))], a.tdefPage);
    }
    const auto& notes = engine.m_damageLog.notes();
    EXPECT_NE(std::find(notes.begin(), notes.end(), this->Moved(3, a.tdefPage, b.tdefPage)), notes.end());
  }
}

// Without maps, tables of one shape are told apart by the rows their headers count:
// the second table's definition now lies at the page the first table's pages name,
// and fits their rows as well as its own; the first's lies where the second's first
// data page lay, which lies at the second's definition page.
TYPED_TEST(MovedPages, SameShapedTablesAreToldApartByTheirRowCounts) {
  const TwoTables tables = this->Tables(kIdAndName, kIdAndName);  // 30 and 25 rows
  DamagedCopy copy(tables.file.Bytes());
  const size_t secondsFirstDataPage = static_cast<size_t>(tables.second) + 1;
  copy.SwapPages(static_cast<size_t>(tables.first), secondsFirstDataPage);
  copy.SwapPages(static_cast<size_t>(tables.first), static_cast<size_t>(tables.second));

  EXPECT_EQ(this->RowsBack(tables, copy), 55u);
  OpenedFile<TypeParam> opened(copy.bytes());
  opened.Scan();
  EXPECT_EQ(opened.engine().m_ownerSurvey.DefinitionOf(tables.first), static_cast<int>(secondsFirstDataPage));
  EXPECT_EQ(opened.engine().m_ownerSurvey.DefinitionOf(tables.second), tables.first);
}

// Tables of one shape and no map cannot be told apart by their rows: each keeps the
// rows of the pages that name it, and nothing is said.
TYPED_TEST(MovedPages, RowsThatFitTheNamedDefinitionStayWithIt) {
  const TwoTables tables = this->Tables(kIdAndName, kIdAndName);
  DamagedCopy copy(tables.file.Bytes());
  copy.SwapPages(static_cast<size_t>(tables.first), static_cast<size_t>(tables.second));
  OpenedFile<TypeParam> file(copy.bytes());
  file.Scan();
  EXPECT_TRUE(file.engine().m_damageLog.notes().empty());
  EXPECT_EQ(file.engine().m_ownerSurvey.DefinitionOf(tables.first), tables.first);
  EXPECT_EQ(file.engine().m_vecPageOwner[static_cast<size_t>(tables.first) + 1], tables.first);
}

// A table's pages that fit no definition at all are not read with one that is not theirs.
TYPED_TEST(MovedPages, PagesThatFitNoDefinitionAreNotRead) {
  const TwoTables tables = this->Tables(kIdAndName, kOrderLines);
  DamagedCopy copy(tables.file.Bytes());
  copy.SwapPages(static_cast<size_t>(tables.first), static_cast<size_t>(tables.second));
  // The second table's last page: every row now holds 200 columns.
  const size_t lastPage = static_cast<size_t>(tables.second) + 3;
  copy.SetStoredColumnCounts(lastPage, 200);
  OpenedFile<TypeParam> file(copy.bytes());
  file.Scan();
  EXPECT_EQ(file.engine().m_vecPageOwner[lastPage], 0);
  const std::u16string notRead = u"1 data pages name page " + text::Number(tables.second) +
                                 u" as their table, but their rows fit neither its definition nor any other: "
                                 u"they are not read.";
  const auto& notes = file.engine().m_damageLog.notes();
  EXPECT_NE(std::find(notes.begin(), notes.end(), notRead), notes.end());
  EXPECT_EQ(file.engine().m_ownerSurvey.DefinitionOf(tables.second), tables.first);
}

// Two tables of one layout and row count, Doubles and Date/Times: the Doubles are no
// days of the Access calendar, so only the table they belong to can read them, and
// the dates go to the other.
TYPED_TEST(MovedPages, TablesOfOneLayoutAreToldApartByTheirValues) {
  const TwoTables tables = this->Tables(kReadings, kVisits, 30);
  const DamagedCopy copy = this->DefinitionsOnEachOthersFirstDataPage(tables);

  EXPECT_EQ(this->RowsBack(tables, copy), 60u);
  const std::vector<std::u16string> notes = this->ScanNotes(copy);
  EXPECT_NE(std::find(notes.begin(), notes.end(), this->Moved(3, tables.first, tables.second + 1)), notes.end());
  EXPECT_NE(std::find(notes.begin(), notes.end(), this->Moved(3, tables.second, tables.first + 1)), notes.end());
}

// Doubles that are days of the calendar too: nothing in the file tells the two
// tables' rows apart, and the log names both tables for each group of pages instead
// of stating a guess.
TYPED_TEST(MovedPages, WhenNothingTellsTwoDefinitionsApartBothAreNamed) {
  const TwoTables tables = this->Tables(kReadings, kVisits, 30, 100);
  const DamagedCopy copy = this->DefinitionsOnEachOthersFirstDataPage(tables);
  OpenedFile<TypeParam> opened(copy.bytes());
  opened.Scan();
  const DamageLog& log = opened.engine().m_damageLog;
  const int low = tables.first + 1, high = tables.second + 1;
  const std::vector<std::u16string> expected = {this->EitherOwner(3, tables.first, low, high, low),
                                                this->EitherOwner(3, tables.second, low, high, high)};
  EXPECT_EQ(log.notes(), expected);
  EXPECT_TRUE(log.LostAnyOf({low}));
  EXPECT_TRUE(log.LostAnyOf({high}));
}

namespace {

// Rows of a table of Id and Name: Ids 1 to `rows`, names `prefix` and the Id.
std::vector<RowBuilder::Bytes> IdAndNameRows(const TableLayout& layout, bool jet4, int rows,
                                             const std::u16string& prefix) {
  std::vector<RowBuilder::Bytes> built;
  for (int r = 1; r <= rows; ++r) {
    const std::u16string name = prefix + text::Number(r);
    built.push_back(layout.rows.Row({RowBuilder::U32(static_cast<uint32_t>(r)),
                                     jet4 ? RowBuilder::Utf16(name) : RowBuilder::Bytes(name.begin(), name.end())}));
  }
  return built;
}

}  // namespace

// One page of a map whose owner field names no table does not undo the map: the
// other pages it lists name the table, so they stay its pages. An older copy of the
// table's rows, as many as it counts, on pages Access left naming a page it has since
// used for something else, is not read in their place.
TYPED_TEST(MovedPages, AMapMostlyRightKeepsItsTableBeforePagesOfItsRowCount) {
  SyntheticFile file = TypeParam::File();
  const SampleTable table = SampleTable::AddTo(file, {.rows = 30});
  const TableLayout layout = TableLayout::Of(this->kJet4, kIdAndName);
  layout.rows.AddDataPages(file, static_cast<uint32_t>(table.mapPage),
                           IdAndNameRows(layout, this->kJet4, 30, u"Old row "), 10, {});
  DamagedCopy copy(file.Bytes());
  copy.SetOwner(static_cast<size_t>(table.dataPages[1]), 0x20000000u | static_cast<uint32_t>(table.tdefPage));

  TempDir dir;
  file.Write(dir / "intact.mdb");
  copy.Write(dir / "damaged.mdb");
  const recovery::RowTally tally = recovery::Tally(recovery::ReadIntactFile(dir / "intact.mdb", {table.tdefPage}),
                                                   recovery::ReadAdvanced(dir / "damaged.mdb"));
  EXPECT_EQ(tally.found, 30u);
  EXPECT_EQ(tally.invented, 0u);
}

// Rows storing every column of a definition are its rows, before a wider definition
// whose first columns their bytes fit too (rows written before columns were added
// store fewer). One row whose date no calendar holds rules the table's own
// definition out for its page, not for its other pages.
TYPED_TEST(MovedPages, RowsHoldingAllColumnsOfTheirDefinitionStayWithIt) {
  SyntheticFile file = TypeParam::File();
  TableLayout orders = TableLayout::Of(this->kJet4, {{u"Id", kLong, 4}, {u"Name", kText, 0}, {u"Placed", kDate, 8}});
  orders.tdef.SetRowCount(20);
  const int table = orders.tdef.AddTo(file).front();
  std::vector<RowBuilder::Bytes> rows;
  for (int r = 1; r <= 21; ++r) {
    const double day = r <= 20 ? 44927.0 + r : 1e300;
    rows.push_back(orders.rows.Row({RowBuilder::U32(static_cast<uint32_t>(r)), this->Text(u"Order " + text::Number(r)),
                                    RowBuilder::F64(day)}));
  }
  orders.rows.AddDataPages(file, static_cast<uint32_t>(table), rows, 10, {});
  // A wider table whose pages were lost.
  TableLayout wider = TableLayout::Of(this->kJet4, {{u"Id", kLong, 4},
                                                   {u"Code", kLong, 4},
                                                   {u"Count", kLong, 4},
                                                   {u"Total", kLong, 4},
                                                   {u"Note", kText, 0}});
  wider.tdef.SetRowCount(5);
  const int widerTable = wider.tdef.AddTo(file).front();

  OpenedFile<TypeParam> opened(file);
  opened.Scan();
  EXPECT_EQ(opened.engine().m_ownerSurvey.DefinitionOf(table), table);
  TempDir dir;
  file.Write(dir / "file.mdb");
  for (const recovery::ListedTable& listed : recovery::ReadAdvanced(dir / "file.mdb"))
    EXPECT_EQ(listed.rows.size(), listed.tdefPage == widerTable ? 0u : 20u) << listed.tdefPage;
}

// A definition whose map lists only pages that are blank or past the end of the
// file lost its rows with them (zeroed, cut off), and a cut moves no page, so pages
// naming a page past the end lost their definition there: rows of other pages are
// not read with it, however well they fit and however many it counts.
TYPED_TEST(MovedPages, PagesLostAreNotMadeUpByPagesOfAnotherTable) {
  struct Case {
    const char* what;
    bool namingTheMap;  // the other pages name the map's page, else the file's last
    bool zeroed;        // the table's data page is zeroed, else the file cut there
    bool mapCut;        // the cut takes the map's page too
  };
  const Case cases[] = {{"its data page cut off", true, false, false},
                        {"its map cut off too", false, false, true},
                        {"its data page zeroed", true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SyntheticFile file = TypeParam::File();
    TableLayout layout = TableLayout::Of(this->kJet4, kIdAndName);
    layout.tdef.SetRowCount(10);
    const std::vector<int> definition = layout.tdef.AddTo(file);
    // Older pages of as many rows, naming a page that holds no definition.
    const int older = file.pageCount();
    const int mapPage = older + 1, dataPage = older + 2, lastPage = older + 3;
    layout.rows.AddDataPages(file, static_cast<uint32_t>(c.namingTheMap ? mapPage : lastPage),
                             IdAndNameRows(layout, this->kJet4, 10, u"Old row "), 10, {});
    const std::vector<uint8_t> map = TdefBuilder::InlineMapRow(static_cast<uint32_t>(dataPage), {dataPage}, 8);
    ASSERT_EQ(TdefBuilder::AddMapPage(file, {map}), mapPage);
    layout.tdef.SetOwnedPagesMap(TdefBuilder::MapField(mapPage, 0)).WriteTo(file, definition);
    ASSERT_EQ(layout.rows.AddDataPage(file, static_cast<uint32_t>(definition.front()),
                                      IdAndNameRows(layout, this->kJet4, 10, u"Row ")),
              dataPage);
    ASSERT_EQ(layout.rows.AddDataPage(file, 0, {}), lastPage);

    DamagedCopy copy(file.Bytes());
    if (c.zeroed) {
      copy.ZeroPage(static_cast<size_t>(dataPage));
    } else {
      copy.Truncate(static_cast<size_t>(c.mapCut ? mapPage : dataPage) * TypeParam::kPageSize);
    }
    TempDir dir;
    copy.Write(dir / "damaged.mdb");
    for (const recovery::ListedTable& listed : recovery::ReadAdvanced(dir / "damaged.mdb"))
      EXPECT_TRUE(listed.rows.empty()) << listed.tdefPage;
  }
}

// Where pages moved, the page a definition names for its map can hold another
// page's row, read as a map listing pages no file can have (page numbers are 24
// bits): that says nothing of where the table's pages went, and the rows it counts
// are still read with it.
TYPED_TEST(MovedPages, ARowReadAsAMapListingPagesNoFileHasLosesNoRows) {
  SyntheticFile file = TypeParam::File();
  TableLayout layout = TableLayout::Of(this->kJet4, kIdAndName);
  layout.tdef.SetRowCount(10);
  const std::vector<int> definition = layout.tdef.AddTo(file);
  const int lastPage = file.pageCount() + 2;
  layout.rows.AddDataPages(file, static_cast<uint32_t>(lastPage), IdAndNameRows(layout, this->kJet4, 10, u"Row "),
                           10, {});
  const uint32_t farAway = 0x70000000;
  const int mapPage = TdefBuilder::AddMapPage(file, {TdefBuilder::InlineMapRow(farAway, {int(farAway) + 3}, 8)});
  layout.tdef.SetOwnedPagesMap(TdefBuilder::MapField(mapPage, 0)).WriteTo(file, definition);
  ASSERT_EQ(layout.rows.AddDataPage(file, 0, {}), lastPage);

  TempDir dir;
  file.Write(dir / "moved.mdb");
  size_t rows = 0;
  for (const recovery::ListedTable& listed : recovery::ReadAdvanced(dir / "moved.mdb")) {
    if (listed.tdefPage == definition.front()) rows = listed.rows.size();
  }
  EXPECT_EQ(rows, 10u);
}

// A definition lying elsewhere than the page a table's pages name takes them only
// on evidence that it moved with its rows: its map lists their pages, it counts as
// many rows, or they hold all its columns. Rows of a narrower table whose definition
// was zeroed fit a wider definition's layout as rows written before its last columns
// were added, and nothing more ties them to it.
TYPED_TEST(MovedPages, RowsOfALostDefinitionDoNotMoveToAWiderOne) {
  SyntheticFile file = TypeParam::File();
  TableLayout narrow = TableLayout::Of(this->kJet4, kIdAndName);
  narrow.tdef.SetRowCount(30);
  const int narrowTable = narrow.tdef.AddTo(file).front();
  narrow.rows.AddDataPages(file, static_cast<uint32_t>(narrowTable), IdAndNameRows(narrow, this->kJet4, 30, u"Row "),
                           10, {});
  TableLayout wider = TableLayout::Of(this->kJet4, kIdNameAndMore);
  wider.tdef.SetRowCount(5);
  const int widerTable = wider.tdef.AddTo(file).front();  // whose pages were lost
  DamagedCopy copy(file.Bytes());
  copy.ZeroPage(static_cast<size_t>(narrowTable));

  TempDir dir;
  copy.Write(dir / "damaged.mdb");
  for (const recovery::ListedTable& listed : recovery::ReadAdvanced(dir / "damaged.mdb"))
    EXPECT_TRUE(listed.rows.empty()) << listed.tdefPage;
  OpenedFile<TypeParam> opened(copy.bytes());
  opened.Scan();
  EXPECT_EQ(opened.engine().m_ownerSurvey.NamedPageOf(widerTable), widerTable);
}

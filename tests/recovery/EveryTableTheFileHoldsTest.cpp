// Standard mode lists every table the file still holds. A table whose catalog row
// was lost is listed by its definition page, as Advanced mode names it, when it
// holds live rows; a definition Access left behind with only deleted rows, or rows
// on pages its usage map no longer lists, is not. A catalog row whose definition is
// gone is named in the log as a loss, once, and only for a table the file still had.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/MdbParent.h"
#include "engine/jet3/Jet3Layout.h"
#include "engine/jet4/Jet4Layout.h"
#include "platform/core/WideText.h"
#include "recovery/HeadlessWorkflow.h"
#include "tests/support/AccessFileBuilder.h"
#include "tests/support/DamagedCopy.h"
#include "tests/support/SqliteProbe.h"
#include "tests/support/TempDir.h"

namespace {

using AFB = AccessFileBuilder;
using Lines = std::vector<std::u16string>;

constexpr uint8_t kLong = jet::kTypeLong, kText = jet::kTypeText, kDouble = jet::kTypeDouble;

// The data pages naming the table, in file order.
std::vector<int> DataPagesOf(SyntheticFile& file, int tdefPage) {
  std::vector<int> pages;
  for (int page = 1; page < file.pageCount(); ++page) {
    const std::vector<uint8_t>& bytes = file.Page(page);
    const int owner = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24;
    if (bytes[0] == jet::kDataPage && owner == tdefPage) pages.push_back(page);
  }
  return pages;
}

std::vector<AFB::Row> Rows(AFB& file, const std::u16string& text, uint32_t first, size_t count, bool deleted = false) {
  std::vector<AFB::Row> rows;
  for (uint32_t n = first; n < first + count; ++n) rows.push_back({{RowBuilder::U32(n), file.Text(text)}, deleted});
  return rows;
}

class EveryTableTheFileHolds : public ::testing::TestWithParam<int> {
 protected:
  // damaged.mdb: Orders, listed in the catalog, and also under the name Shadow;
  // Lost, whose catalog row is gone; Dropped, of deleted rows only; Freed, whose
  // live-looking rows lie on pages its usage map no longer lists; Notes and Prices,
  // whose definitions changed places, only Prices with rows.
  void SetUp() override {
    AFB file = AFB::ForFormat(GetParam());
    m_orders = file.AddTable(kColumns, {}, Rows(file, u"order", 1, 20));
    file.AddCatalogRow({.id = m_orders, .name = u"Orders"});
    file.AddCatalogRow({.id = m_orders, .name = u"Shadow"});
    m_lost = file.AddTable(kColumns, {}, Rows(file, u"lost", 100, 30));
    m_dropped = file.AddTable(kColumns, {}, Rows(file, u"gone", 300, 15, true));

    // One listed page of deleted rows, then pages Access freed.
    std::vector<AFB::Row> freed = Rows(file, u"old", 400, 12, true);
    const std::vector<AFB::Row> old = Rows(file, u"old", 500, 24);
    freed.insert(freed.end(), old.begin(), old.end());
    m_freed = file.AddTable(kColumns, {}, freed);
    SyntheticFile& synthetic = file.file();
    const std::vector<int> freedPages = DataPagesOf(synthetic, m_freed);
    ASSERT_EQ(freedPages.size(), 3u);
    const uint32_t map = TdefBuilder::AddInlineMap(synthetic, {freedPages.front()});
    synthetic.Put32(m_freed, GetParam() == 4 ? jet4::kOwnedMapAt : jet3::kOwnedMapAt, map);
    // Access counted the freed rows out of the table.
    synthetic.Put32(m_freed, GetParam() == 4 ? 16 : 12, 0);

    m_notes = file.AddTable(kColumns);
    file.AddCatalogRow({.id = m_notes, .name = u"Notes"});
    std::vector<AFB::Row> prices;
    for (uint32_t n = 1; n <= 15; ++n) {
      prices.push_back({{RowBuilder::Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, RowBuilder::U32(600 + n), file.Text(u"x")}});
    }
    m_prices = file.AddTable({{u"Price", kDouble, 8}, {u"Code", kLong, 4}, {u"Note", kText, 0}}, {}, prices);
    file.AddCatalogRow({.id = m_prices, .name = u"Prices"});
    file.Write(m_dir / "intact.mdb");
    DamagedCopy copy(ReadWholeFile(m_dir / "intact.mdb"));
    copy.SwapPages(static_cast<size_t>(m_notes), static_cast<size_t>(m_prices)).Write(m_dir / "damaged.mdb");
  }

  void Open(const char* name, int mode, bool systemTables = false) {
    m_appState.m_nRecoveryMode = mode;
    m_appState.m_bShowSystemTables = systemTables ? 1 : 0;
    ASSERT_TRUE(m_workflow.Open((m_dir / name).u16string(), 0));
  }

  // The listed tables, by name, with their pages.
  std::map<std::u16string, int> Listed() const {
    std::map<std::u16string, int> listed;
    for (const MdbTableEntry& table : m_workflow.m_vecTables) listed[table.name] = table.tdefPage;
    return listed;
  }

  size_t LogCount(const std::u16string& line) const {
    const Lines& log = m_workflow.m_log.lines;
    return static_cast<size_t>(std::count(log.begin(), log.end(), line));
  }

  static std::u16string TableName(int page) { return text::Format(u"Table %d", page); }
  static std::u16string Lost(const std::u16string& name, int page) {
    return text::Format(u"Table \"%s\": its definition at page %d could not be read", name, page);
  }

  const std::vector<TableColumn> kColumns = {{u"Id", kLong, 4}, {u"Name", kText, 0}};
  TempDir m_dir;
  int m_orders = 0, m_lost = 0, m_dropped = 0, m_freed = 0, m_notes = 0, m_prices = 0;
  RecoveryAppState m_appState;
  HeadlessWorkflow m_workflow{m_appState};
};

}  // namespace

TEST_P(EveryTableTheFileHolds, AStandardListingHoldsTheTablesWhoseCatalogRowsWereLost) {
  Open("damaged.mdb", 1);
  EXPECT_EQ(Listed().count(TableName(m_lost)), 1u);
  EXPECT_EQ(LogCount(text::Format(
                u"The table defined at page %d holds rows but no catalog entry names it: it is listed as \"Table %d\".",
                m_lost, m_lost)),
            1u);
  for (int leftOver : {m_dropped, m_freed}) EXPECT_EQ(Listed().count(TableName(leftOver)), 0u) << leftOver;

  // The found table is loaded with its indexes and saved with its rows, like the others.
  EXPECT_EQ(m_workflow.m_mapTdefPages.count(m_lost), 1u);
  m_workflow.Save((m_dir / "Rep_DAMAGED.MDB").u16string());
  const std::string table = "\"" + text::ToUtf8(TableName(m_lost)) + "\"";
  EXPECT_EQ(QueryValue(m_dir / "Rep_DAMAGED.MDB", "SELECT count(*) FROM " + table + " WHERE Name = 'lost'"), "30");
}

// A definition the catalog gives to two tables is listed once, so its rows are saved
// once: Orders, also named Shadow by a damaged row; Prices, whose rows say that its
// definition now lies on the page of Notes, which lost its own.
TEST_P(EveryTableTheFileHolds, ADefinitionTheCatalogGivesToTwoTablesIsListedOnce) {
  Open("damaged.mdb", 1);
  const std::map<std::u16string, int> expected = {
      {u"Orders", m_orders}, {u"Prices", m_notes}, {TableName(m_lost), m_lost}};
  EXPECT_EQ(Listed(), expected);
  EXPECT_EQ(LogCount(text::Format(u"The catalog gives the definition at page %d to both \"Orders\" and \"Shadow\": "
                                  u"only \"Orders\" is listed.",
                                  m_orders)),
            1u);
  EXPECT_EQ(LogCount(Lost(u"Notes", m_notes)), 1u);
  m_workflow.Save((m_dir / "Rep_DAMAGED.MDB").u16string());
  EXPECT_EQ(QueryValue(m_dir / "Rep_DAMAGED.MDB", "SELECT count(*) FROM \"Prices\""), "15");
  EXPECT_EQ(QueryValue(m_dir / "Rep_DAMAGED.MDB", "SELECT count(*) FROM \"Orders\""), "20");
}

// A zeroed definition: its loss is told and remembered with its page, for the Save's
// closing words; a deleted catalog row naming a zeroed page tells of no loss, with
// or without the system tables.
TEST_P(EveryTableTheFileHolds, ACatalogRowWhoseDefinitionIsGoneIsNamedAsALoss) {
  AFB file = AFB::ForFormat(GetParam());
  const int orders = file.AddTable(kColumns, {}, Rows(file, u"order", 1, 20));
  file.AddCatalogRow({.id = orders, .name = u"Orders"});
  const int customers = file.AddTable({{u"Id", kLong, 4}, {u"Since", jet::kTypeDateTime, 8}});
  file.AddCatalogRow({.id = customers, .name = u"Customers"});
  const int oldTable = file.AddTable({{u"Id", kLong, 4}});
  file.AddCatalogRow({.id = oldTable, .name = u"OldTable", .deleted = true});
  file.Write(m_dir / "zeroed.mdb");
  DamagedCopy(ReadWholeFile(m_dir / "zeroed.mdb"))
      .ZeroPage(static_cast<size_t>(customers))
      .ZeroPage(static_cast<size_t>(oldTable))
      .Write(m_dir / "zeroed.mdb");

  for (bool systemTables : {false, true}) {
    SCOPED_TRACE(systemTables);
    Open("zeroed.mdb", 1, systemTables);
    EXPECT_EQ(LogCount(Lost(u"Customers", customers)), 1u);
    EXPECT_EQ(LogCount(Lost(u"OldTable", oldTable)), 0u);
    // A Save of any table, Orders alone too, lost Customers on the way.
    EXPECT_TRUE(m_workflow.m_pEngine->m_damageLog.LostAnyOf({orders}));
    EXPECT_EQ(Listed().count(u"Orders"), 1u);
    EXPECT_EQ(Listed().count(u"Customers"), 0u);
  }
}

// Standard mode saves at least the rows Advanced mode saves: every table Advanced
// mode finds rows in is listed in Standard mode, at the same page.
TEST_P(EveryTableTheFileHolds, StandardModeListsEveryTableAdvancedModeFindsRowsIn) {
  Open("damaged.mdb", 2);
  std::vector<int> withRows;
  for (const MdbTableEntry& table : m_workflow.m_vecTables) {
    m_workflow.PreviewTable(table.tdefPage, table.name);
    if (m_workflow.m_recordList.GetItemCount() > 0) withRows.push_back(table.tdefPage);
  }
  EXPECT_FALSE(withRows.empty());
  Open("damaged.mdb", 1, true);
  std::vector<int> standard;
  for (const MdbTableEntry& table : m_workflow.m_vecTables) standard.push_back(table.tdefPage);
  for (int page : withRows) EXPECT_NE(std::find(standard.begin(), standard.end(), page), standard.end()) << page;
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, EveryTableTheFileHolds, ::testing::Values(3, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == 3 ? "Jet3" : "Jet4"; });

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
  // Orders, listed in the catalog; Lost, whose catalog row is gone; Dropped, of
  // deleted rows only; Freed, whose live-looking rows lie on pages its usage map
  // no longer lists; Customers, whose definition page is zeroed, and OldTable, a
  // deleted catalog row naming a zeroed page; Notes and Prices, whose definitions
  // changed places, only Prices with rows.
  void SetUp() override {
    AFB file = AFB::ForFormat(GetParam());
    const std::vector<TableColumn> columns = {{u"Id", kLong, 4}, {u"Name", kText, 0}};
    m_orders = file.AddTable(columns, {}, Rows(file, u"order", 1, 20));
    file.AddCatalogRow({.id = m_orders, .name = u"Orders"});
    m_lost = file.AddTable(columns, {}, Rows(file, u"lost", 100, 30));

    m_dropped = file.AddTable(columns, {}, Rows(file, u"gone", 300, 15, true));

    // One listed page of deleted rows, then pages Access freed.
    std::vector<AFB::Row> freed = Rows(file, u"old", 400, 12, true);
    const std::vector<AFB::Row> old = Rows(file, u"old", 500, 24);
    freed.insert(freed.end(), old.begin(), old.end());
    m_freed = file.AddTable(columns, {}, freed);
    SyntheticFile& synthetic = file.file();
    const std::vector<int> freedPages = DataPagesOf(synthetic, m_freed);
    ASSERT_EQ(freedPages.size(), 3u);
    const uint32_t map = TdefBuilder::AddInlineMap(synthetic, {freedPages.front()});
    synthetic.Put32(m_freed, GetParam() == 4 ? jet4::kOwnedMapAt : jet3::kOwnedMapAt, map);

    m_customers = file.AddTable({{u"Id", kLong, 4}, {u"Since", jet::kTypeDateTime, 8}});
    file.AddCatalogRow({.id = m_customers, .name = u"Customers"});
    m_oldTable = file.AddTable({{u"Id", kLong, 4}});
    file.AddCatalogRow({.id = m_oldTable, .name = u"OldTable", .deleted = true});

    m_notes = file.AddTable({{u"Id", kLong, 4}, {u"Note", kText, 0}});
    file.AddCatalogRow({.id = m_notes, .name = u"Notes"});
    std::vector<AFB::Row> prices;
    for (uint32_t n = 1; n <= 15; ++n) {
      prices.push_back({{RowBuilder::Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, RowBuilder::U32(600 + n), file.Text(u"x")}});
    }
    m_prices = file.AddTable({{u"Price", kDouble, 8}, {u"Code", kLong, 4}, {u"Note", kText, 0}}, {}, prices);
    file.AddCatalogRow({.id = m_prices, .name = u"Prices"});
    file.Write(m_dir / "intact.mdb");

    DamagedCopy copy(ReadWholeFile(m_dir / "intact.mdb"));
    copy.ZeroPage(static_cast<size_t>(m_customers)).ZeroPage(static_cast<size_t>(m_oldTable));
    copy.SwapPages(static_cast<size_t>(m_notes), static_cast<size_t>(m_prices));
    copy.Write(m_dir / "damaged.mdb");
  }

  void Open(int mode, bool systemTables = false) {
    m_appState.m_nRecoveryMode = mode;
    m_appState.m_bShowSystemTables = systemTables ? 1 : 0;
    ASSERT_TRUE(m_workflow.Open((m_dir / "damaged.mdb").u16string(), 0));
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

  std::u16string TableName(int page) const { return text::Format(u"Table %d", page); }

  TempDir m_dir;
  int m_orders = 0, m_lost = 0, m_dropped = 0, m_freed = 0, m_customers = 0, m_oldTable = 0, m_notes = 0, m_prices = 0;
  RecoveryAppState m_appState;
  HeadlessWorkflow m_workflow{m_appState};
};

}  // namespace

TEST_P(EveryTableTheFileHolds, AStandardListingHoldsTheTablesWhoseCatalogRowsWereLost) {
  Open(1);
  const std::map<std::u16string, int> expected = {
      {u"Orders", m_orders}, {u"Prices", m_notes}, {TableName(m_lost), m_lost}};
  EXPECT_EQ(Listed(), expected);
  EXPECT_EQ(LogCount(text::Format(
                u"The table defined at page %d holds rows but no catalog entry names it: it is listed as \"Table %d\".",
                m_lost, m_lost)),
            1u);

  // The found table is loaded with its indexes and saved with its rows, like the others.
  EXPECT_EQ(m_workflow.m_mapTdefPages.count(m_lost), 1u);
  ASSERT_TRUE(m_workflow.Save((m_dir / "Rep_DAMAGED.MDB").u16string()));
  const std::string table = "\"" + text::ToUtf8(TableName(m_lost)) + "\"";
  EXPECT_EQ(QueryValue(m_dir / "Rep_DAMAGED.MDB", "SELECT count(*) FROM " + table + " WHERE Name = 'lost'"), "30");
  EXPECT_EQ(QueryValue(m_dir / "Rep_DAMAGED.MDB", "SELECT count(*) FROM \"Prices\""), "15");
}

// The definition of Customers is zeroed: its loss is told, and remembered for the
// Save's closing words. OldTable was deleted before: its page says nothing of a loss.
// Notes's page now holds Prices's definition, whose rows say so: Notes is lost too,
// and Prices's rows are listed once.
TEST_P(EveryTableTheFileHolds, ACatalogRowWhoseDefinitionIsGoneIsNamedAsALoss) {
  for (bool systemTables : {false, true}) {
    SCOPED_TRACE(systemTables);
    Open(1, systemTables);
    for (const auto& [name, page] : {std::pair{u"Customers", m_customers}, std::pair{u"Notes", m_notes}}) {
      EXPECT_EQ(LogCount(text::Format(u"Table \"%s\": its definition at page %d could not be read", name, page)), 1u);
      EXPECT_TRUE(m_workflow.m_pEngine->m_damageLog.LostAnyOf({page}));
      EXPECT_EQ(Listed().count(name), 0u);
    }
    EXPECT_EQ(LogCount(text::Format(u"Table \"OldTable\": its definition at page %d could not be read", m_oldTable)), 0u);
    const std::map<std::u16string, int> listed = Listed();
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [&](const auto& t) { return t.second == m_notes; }), 1);
    EXPECT_FALSE(m_workflow.m_pEngine->m_damageLog.LostAnyOf({m_orders, m_lost, m_prices}));
  }
}

// Standard mode saves at least the rows Advanced mode saves: every table Advanced
// mode finds rows in is listed in Standard mode, at the same page.
TEST_P(EveryTableTheFileHolds, StandardModeListsEveryTableAdvancedModeFindsRowsIn) {
  Open(2);
  std::vector<int> withRows;
  for (const MdbTableEntry& table : m_workflow.m_vecTables) {
    m_workflow.PreviewTable(table.tdefPage, table.name);
    if (m_workflow.m_recordList.GetItemCount() > 0) withRows.push_back(table.tdefPage);
  }
  EXPECT_FALSE(withRows.empty());
  Open(1, true);
  std::vector<int> standard;
  for (const MdbTableEntry& table : m_workflow.m_vecTables) standard.push_back(table.tdefPage);
  for (int page : withRows) EXPECT_NE(std::find(standard.begin(), standard.end(), page), standard.end()) << page;
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, EveryTableTheFileHolds, ::testing::Values(3, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == 3 ? "Jet3" : "Jet4"; });

// Two tables whose definition pages changed places: the Standard listing names each
// table where its own definition now lies, and the preview shows its own rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WideText.h"
#include "recovery/HeadlessWorkflow.h"
#include "tests/support/AccessFileBuilder.h"
#include "tests/support/DamagedCopy.h"
#include "tests/support/TempDir.h"

namespace {

using AFB = AccessFileBuilder;

constexpr uint8_t kLong = jet::kTypeLong, kDouble = jet::kTypeDouble, kDate = jet::kTypeDateTime,
                  kText = jet::kTypeText;

// The page of the listed table of that name; -1 when it is not listed.
int ListedPage(HeadlessWorkflow& workflow, const std::u16string& name) {
  for (HTREEITEM item = workflow.m_tree.GetChildItem(workflow.m_hTablesRoot); item;
       item = workflow.m_tree.GetNextSiblingItem(item)) {
    const MdbTreeItemData* record = workflow.m_tree.GetItemData(item);
    if (record && workflow.m_tree.GetItemText(item) == name) return record->id;
  }
  return -1;
}

// The cells of one column of every previewed row.
std::vector<std::u16string> Cells(HeadlessWorkflow& workflow, int page, const std::u16string& name, int column) {
  workflow.PreviewTable(page, name);
  std::vector<std::u16string> cells;
  for (int r = 0; r < workflow.m_recordList.GetItemCount(); ++r)
    cells.push_back(workflow.m_recordList.GetItemText(r, column));
  return cells;
}

class MovedTablesListing : public ::testing::TestWithParam<int> {
 protected:
  // The copy with the two definitions' pages swapped, opened in Standard mode.
  void OpenSwapped(const AFB& builderState, int a, int b) {
    AFB builder = builderState;
    builder.Write(m_dir / "intact.mdb");
    DamagedCopy copy(ReadWholeFile(m_dir / "intact.mdb"));
    copy.SwapPages(static_cast<size_t>(a), static_cast<size_t>(b));
    copy.Write(m_dir / "moved.mdb");
    m_appState.m_nRecoveryMode = 1;
    m_workflow = std::make_unique<HeadlessWorkflow>(m_appState);
    ASSERT_TRUE(m_workflow->Open((m_dir / "moved.mdb").u16string(), 0));
  }

  TempDir m_dir;
  RecoveryAppState m_appState;
  std::unique_ptr<HeadlessWorkflow> m_workflow;
};

}  // namespace

TEST_P(MovedTablesListing, EachTableIsListedWithItsOwnDefinitionAndRows) {
  AFB builder = AFB::ForFormat(GetParam());
  std::vector<AFB::Row> people, prices;
  for (uint32_t n = 1; n <= 20; ++n) people.push_back({{RowBuilder::U32(n), builder.Text(u"Person")}});
  for (uint32_t n = 1; n <= 15; ++n) {
    prices.push_back({{RowBuilder::Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, RowBuilder::U32(100 + n), builder.Text(u"x")}});
  }
  const int peoplePage = builder.AddTable({{u"Id", kLong, 4}, {u"Name", kText, 0}}, {}, people);
  const int pricesPage =
      builder.AddTable({{u"Price", kDouble, 8}, {u"Code", kLong, 4}, {u"Note", kText, 0}}, {}, prices);
  builder.AddCatalogRow({.id = peoplePage, .name = u"People"});
  builder.AddCatalogRow({.id = pricesPage, .name = u"Prices"});
  TempDir dir;
  builder.Write(dir / "intact.mdb");
  DamagedCopy copy(ReadWholeFile(dir / "intact.mdb"));
  copy.SwapPages(static_cast<size_t>(peoplePage), static_cast<size_t>(pricesPage));
  copy.Write(dir / "moved.mdb");

  RecoveryAppState appState;
  appState.m_nRecoveryMode = 1;
  HeadlessWorkflow workflow(appState);
  ASSERT_TRUE(workflow.Open((dir / "moved.mdb").u16string(), 0));

  EXPECT_EQ(ListedPage(workflow, u"People"), pricesPage);
  EXPECT_EQ(ListedPage(workflow, u"Prices"), peoplePage);
  const std::vector<std::u16string> names = Cells(workflow, pricesPage, u"People", 1);
  EXPECT_EQ(names, std::vector<std::u16string>(20, u"Person"));
  const std::vector<std::u16string> codes = Cells(workflow, peoplePage, u"Prices", 1);
  ASSERT_EQ(codes.size(), 15u);
  for (uint32_t n = 1; n <= 15; ++n) EXPECT_EQ(std::count(codes.begin(), codes.end(), text::Number(100 + n)), 1);

  const std::u16string moved = u"2 data pages name page " + text::Number(peoplePage) +
                               u" as their table, but hold rows of the table defined at page " +
                               text::Number(pricesPage) + u": they are read with that definition.";
  const std::vector<std::u16string>& log = workflow.m_log.lines;
  EXPECT_NE(std::find(log.begin(), log.end(), moved), log.end());
}

// Two tables of one layout, Long Integer and 8 bytes: the readings are Doubles no
// date can be, so only their own definition reads them, and the visits go to the
// other, though the page their data pages name now holds the readings' definition.
TEST_P(MovedTablesListing, TablesOfOneLayoutAreToldApartByTheirValues) {
  AFB builder = AFB::ForFormat(GetParam());
  std::vector<AFB::Row> readings, visits;
  for (uint32_t n = 1; n <= 12; ++n) {
    readings.push_back({{RowBuilder::U32(n), RowBuilder::F64(1e7 * n + 0.5)}});
    visits.push_back({{RowBuilder::U32(n), RowBuilder::F64(45000.0 + n)}});
  }
  const int readingsPage = builder.AddTable({{u"Id", kLong, 4}, {u"Reading", kDouble, 8}}, {}, readings);
  const int visitsPage = builder.AddTable({{u"Id", kLong, 4}, {u"Visited", kDate, 8}}, {}, visits);
  builder.AddCatalogRow({.id = readingsPage, .name = u"Readings"});
  builder.AddCatalogRow({.id = visitsPage, .name = u"Visits"});
  OpenSwapped(builder, readingsPage, visitsPage);

  HeadlessWorkflow& workflow = *m_workflow;
  EXPECT_EQ(ListedPage(workflow, u"Readings"), visitsPage);
  EXPECT_EQ(ListedPage(workflow, u"Visits"), readingsPage);
  const std::vector<std::u16string> values = Cells(workflow, visitsPage, u"Readings", 1);
  ASSERT_EQ(values.size(), 12u);
  EXPECT_EQ(values.front(), u"10000000.500000");
  const std::vector<std::u16string> dates = Cells(workflow, readingsPage, u"Visits", 1);
  ASSERT_EQ(dates.size(), 12u);
  for (const std::u16string& date : dates) EXPECT_NE(date.find(u"2023"), std::u16string::npos) << text::ToUtf8(date);
}

INSTANTIATE_TEST_SUITE_P(Formats, MovedTablesListing, ::testing::Values(3, 4));

// The workflow without a window, as the fuzz driver runs it, against the program:
// on the same file both list the same tree with the same records, log the same
// lines, read the same query rows, show the same boxes and preview the same rows.
// A host that drifted from the window would have the fuzzer read another program.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/MdbParent.h"
#include "platform/core/WideText.h"
#include "platform/core/WindowHandles.h"
#include "recovery/HeadlessWorkflow.h"
#include "support/CorpusOpenFixture.h"
#include "support/OpenFixture.h"
#include "tests/support/AccessFileBuilder.h"
#include "tests/support/Corpus.h"
#include "tests/support/LvalBuilder.h"
#include "treectrl/CheckTreeMessages.h"

namespace {

using AFB = AccessFileBuilder;
using Value = RowBuilder::Value;
using Lines = std::vector<std::string>;

constexpr uint8_t kLong = 4, kText = 10, kMemo = 12;
constexpr int32_t kTotals = -2147483640;
constexpr int32_t kUnnamed = -2147483630;
// Files the corpus comparison reads: the fuzz driver's size cap.
constexpr uintmax_t kLargestCorpusFile = 256 * 1024;

// Each item as one line: its text indented by its depth, then its record. The
// workflow reads the check marks of the items below the roots only, so only those
// are shown.
Lines DescribeTree(FolderTree& tree) {
  Lines lines;
  std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM item, int depth) {
    for (; item; item = tree.GetNextSiblingItem(item)) {
      std::string line = std::string(2 * depth, ' ') + Utf8(tree.GetItemText(item));
      if (depth > 0) line += tree.GetCheck(item) ? " [x]" : " [ ]";
      if (const MdbTreeItemData* record = tree.GetItemData(item)) {
        line += " {" + std::to_string(record->kind) + " " + std::to_string(record->id) + " " +
                std::to_string(record->attributes) + " " + Utf8(record->text) + "}";
      }
      lines.push_back(line);
      walk(tree.GetChildItem(item), depth + 1);
    }
  };
  walk(tree.GetChildItem(nullptr), 0);
  return lines;
}

Lines DescribeQueryRows(const std::vector<MSysQueryRow>& rows) {
  Lines lines;
  for (const MSysQueryRow& r : rows) {
    lines.push_back(std::to_string(r.ObjectId) + " " + std::to_string(r.Attribute) + " " + Utf8(r.Expression) + " " +
                    std::to_string(r.Flag) + " " + std::to_string(r.LvExtra) + " " + Utf8(r.Name1) + " " +
                    Utf8(r.Name2) + " " + std::to_string(r.Order));
  }
  return lines;
}

Lines DescribeRows(RecordList& list) {
  Lines rows;
  for (int r = 0; r < list.GetItemCount(); ++r) {
    std::string row;
    for (int c = 0; c < list.GetColumnCount(); ++c) row += Utf8(list.GetItemText(r, c)) + "|";
    rows.push_back(row);
  }
  return rows;
}

Lines Texts(const std::vector<std::u16string>& texts, size_t from = 0) {
  Lines lines;
  for (size_t i = from; i < texts.size(); ++i) lines.push_back(Utf8(texts[i]));
  return lines;
}

// The table items under the Tables root: record id (the page) and text.
using TableItemList = std::vector<std::pair<int, std::u16string>>;
TableItemList TableItems(FolderTree& tree, HTREEITEM tablesRoot) {
  TableItemList items;
  if (!tablesRoot) return items;
  for (HTREEITEM item = tree.GetChildItem(tablesRoot); item; item = tree.GetNextSiblingItem(item)) {
    if (const MdbTreeItemData* record = tree.GetItemData(item)) items.emplace_back(record->id, tree.GetItemText(item));
  }
  return items;
}

class HeadlessWorkflowTest : public OpenTest {
 protected:
  // The file opened by the window and by the headless workflow with the same choices.
  void OpenBoth(const std::filesystem::path& file, const OpenChoice& choice) {
    OpenChoice opened = choice;
    opened.path = file;
    Open(opened);
    m_appState.m_nRecoveryMode = choice.mode == 1 ? 2 : 1;
    m_appState.m_bShowSystemTables = choice.systemTables ? 1 : 0;
    m_appState.m_bShowDeletedRecords = choice.deletedRecords ? 1 : 0;
    ASSERT_TRUE(m_headless.Open(file.u16string(), choice.version));
  }

  void ExpectSameListing() {
    EXPECT_EQ(DescribeTree(*m_frame->m_pFolderTree), DescribeTree(m_headless.m_tree));
    // The window's first line is the Open command's, before the worker starts.
    EXPECT_EQ(Texts(LogLines(), 1), Texts(m_headless.m_log.lines));
    EXPECT_EQ(DescribeQueryRows(m_frame->m_vecQueryRows), DescribeQueryRows(m_headless.m_vecQueryRows));
    EXPECT_EQ(Texts(m_boxes.Texts()), Texts(m_headless.m_messages));
  }

  // A click on every table item of the window, beside the same preview without one.
  void ExpectSamePreviews() {
    const TableItemList items = TableItems(*m_frame->m_pFolderTree, m_frame->m_hTablesRoot);
    ASSERT_TRUE(items == TableItems(m_headless.m_tree, m_headless.m_hTablesRoot));
    for (const auto& [page, name] : items) {
      SCOPED_TRACE(Utf8(name));
      const size_t logged = LogLines().size();
      const size_t headlessLogged = m_headless.m_log.lines.size();
      HTREEITEM item = nullptr;
      for (HTREEITEM i = m_frame->m_pTree->GetChildItem(m_frame->m_hTablesRoot); i && !item;
           i = m_frame->m_pTree->GetNextSiblingItem(i)) {
        if (m_frame->m_pTree->GetItemText(i) == name) item = i;
      }
      SendMessageW(m_frame->m_hWnd, WM_TREEITEM_CLICKED, 4, reinterpret_cast<LPARAM>(item));
      WaitForWorkers();
      m_headless.PreviewTable(page, name);

      EXPECT_EQ(Texts(RecordListHeadings(*m_frame)), Texts(m_headless.m_recordList.headings()));
      EXPECT_EQ(DescribeRows(*m_frame->m_pRecordList), DescribeRows(m_headless.m_recordList));
      EXPECT_EQ(Utf8(CaptionText(*m_frame)), Utf8(m_headless.m_caption));
      // The window's first new line is the click's, before the worker starts.
      EXPECT_EQ(Texts(LogLines(), logged + 1), Texts(m_headless.m_log.lines, headlessLogged));
    }
  }

  RecoveryAppState m_appState;
  HeadlessWorkflow m_headless{m_appState};
};

// A file of every kind of object: tables with rows (one deleted) and indexes (one
// a foreign key), a system-named table, a catalog row repeated as a deleted one,
// a named and an unnamed query with their rows, and a relationship.
AFB ExampleFile(bool jet3) {
  AFB file = jet3 ? AFB::Jet3() : AFB::Jet4();
  auto text = [&](std::u16string_view s) { return Value(file.Text(s)); };
  const int customers = file.AddTable(
      {{u"Id", kLong, 4}, {u"Name", kText, 0}, {u"Notes", kMemo, 0}}, {{u"PrimaryKey", {0}, AFB::kPrimary}},
      {{{RowBuilder::U32(1), text(u"Ann"), Value(LvalBuilder::Inline(file.Text(u"short note")))}},
       {{RowBuilder::U32(2), text(u"Bob"), Value()}},
       {{RowBuilder::U32(3), text(u"Cy (deleted)"), Value()}, true},
       {{Value(), Value(), Value()}}});
  const int orders =
      file.AddTable({{u"Id", kLong, 4}, {u"CustomerId", kLong, 4}, {u"Item", kText, 0}},
                    {{u"PrimaryKey", {0}, AFB::kPrimary}, {u"ByItem", {2}}, {u"CustomersOrders", {1}, AFB::kForeignKey}},
                    {{{RowBuilder::U32(10), RowBuilder::U32(1), text(u"tea")}},
                     {{RowBuilder::U32(11), RowBuilder::U32(2), text(u"cake")}, true}});
  file.AddCatalogRow({.id = customers, .name = u"Customers"});
  file.AddCatalogRow({.id = orders, .name = u"Orders"});
  file.AddCatalogRow({.id = orders, .name = u"Orders", .deleted = true});
  file.AddListedTable(u"MSysHidden");
  file.AddQuery(kTotals, u"Totals");
  file.AddQuery(kUnnamed, u"");
  file.AddQueryRow({.objectId = kTotals, .attribute = 1, .flag = 1});
  file.AddQueryRow({.objectId = kTotals, .attribute = 5, .name1 = u"Orders"});
  file.AddQueryRow({.objectId = kTotals, .attribute = 6, .expression = u"Count(*)", .name1 = u"N"});
  file.AddQueryRow({.objectId = kUnnamed, .attribute = 5, .name1 = u"Customers"});
  file.AddQueryRow({.objectId = kUnnamed, .attribute = 8, .expression = u"Customers.Id > 1"});
  file.AddRelation({u"CustomersOrders", u"Orders", u"CustomerId", u"Customers", u"Id"});
  return file;
}

class HeadlessWorkflowOnExample : public HeadlessWorkflowTest,
                                  public testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(HeadlessWorkflowOnExample, ListsAndPreviewsAsTheWindowDoes) {
  const auto [jet3, mode] = GetParam();
  AFB file = ExampleFile(jet3);
  const std::filesystem::path path = m_dir / "example.mdb";
  file.Write(path);
  // Standard mode with both options on, Advanced mode with both off.
  const bool options = mode == 0;
  OpenBoth(path, {.mode = mode, .systemTables = options, .deletedRecords = options});
  ASSERT_GE(m_headless.m_vecTables.size(), 2u) << "the file lists its tables";
  ExpectSameListing();
  ExpectSamePreviews();
}

INSTANTIATE_TEST_SUITE_P(GenerationsAndModes, HeadlessWorkflowOnExample,
                         testing::Combine(testing::Bool(), testing::Values(0, 1)),
                         [](const testing::TestParamInfo<std::tuple<bool, int>>& info) {
                           return std::string(std::get<0>(info.param) ? "Jet3" : "Jet4") +
                                  (std::get<1>(info.param) == 0 ? "Standard" : "Advanced");
                         });

class HeadlessWorkflowOnCorpus : public CorpusOpenTest {
 protected:
  RecoveryAppState m_appState;
};

TEST_F(HeadlessWorkflowOnCorpus, ListsEverySmallFileAsTheWindowDoes) {
  size_t compared = 0;
  for (const std::filesystem::path& file : CorpusFiles()) {
    std::error_code error;
    if (std::filesystem::file_size(file, error) > kLargestCorpusFile || error || IsEncryptedCorpusFile(file)) continue;
    SCOPED_TRACE(file.string());
    m_boxes.Clear();
    HeadlessWorkflow headless(m_appState);
    Open({.path = file, .systemTables = true, .deletedRecords = true});
    m_appState.m_nRecoveryMode = 1;
    m_appState.m_bShowSystemTables = 1;
    m_appState.m_bShowDeletedRecords = 1;
    ASSERT_TRUE(headless.Open(file.u16string(), 0));
    EXPECT_EQ(DescribeTree(*m_frame->m_pFolderTree), DescribeTree(headless.m_tree));
    EXPECT_EQ(Texts(LogLines(), 1), Texts(headless.m_log.lines));
    EXPECT_EQ(DescribeQueryRows(m_frame->m_vecQueryRows), DescribeQueryRows(headless.m_vecQueryRows));
    ++compared;
  }
  EXPECT_GE(compared, 10u) << "too few corpus files under the size cap";
}

}  // namespace

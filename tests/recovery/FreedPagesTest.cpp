// A table whose freed data pages outnumber its live ones five to one, as a table
// Access filled and then emptied leaves them: every freed page still names the
// table and holds old rows, and the table's usage map lists only its live pages.
// The live rows alone are the table, in Standard and Advanced mode; the rows of the
// freed pages come back only beside the deleted rows, and those that cannot be rows
// of the table (texts of control characters, impossible dates, bytes of no row's
// shape) are skipped and counted alike by the preview and the Save.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/jet3/Jet3Layout.h"
#include "engine/jet4/Jet4Layout.h"
#include "platform/core/WideText.h"
#include "recovery/HeadlessWorkflow.h"
#include "tests/support/AccessFileBuilder.h"
#include "tests/support/SqliteProbe.h"
#include "tests/support/TempDir.h"

namespace {

using Bytes = RowBuilder::Bytes;
using Lines = std::vector<std::u16string>;

constexpr size_t kLivePages = 2;
constexpr size_t kFreedPages = 5 * kLivePages;
constexpr size_t kRowsPerPage = AccessFileBuilder::kRowsPerPage;
constexpr size_t kLiveRows = kLivePages * kRowsPerPage;  // the last of them deleted
// Each freed page: a quarter old rows of the table, the rest junk of three kinds.
constexpr size_t kOldRows = kFreedPages * kRowsPerPage / 4;
constexpr size_t kJunkRows = kFreedPages * kRowsPerPage - kOldRows;

Bytes Days(double days) {
  uint64_t raw;
  std::memcpy(&raw, &days, sizeof raw);
  return RowBuilder::U64(raw);
}

struct Setting {
  int format;  // 3 Jet 3, 4 Jet 4
  int mode;    // 1 Standard, 2 Advanced
};

class FreedPages : public ::testing::TestWithParam<Setting> {
 protected:
  void SetUp() override {
    AccessFileBuilder file = AccessFileBuilder::ForFormat(GetParam().format);
    const std::vector<TableColumn> columns = {
        {u"Id", jet::kTypeLong, 4}, {u"Name", jet::kTypeText, 0}, {u"Placed", jet::kTypeDateTime, 8}};
    std::vector<AccessFileBuilder::Row> live;
    for (uint32_t id = 1; id <= kLiveRows; ++id) {
      live.push_back({{RowBuilder::U32(id), file.Text(u"live " + text::Number(id)), Days(40000 + id)},
                      id == kLiveRows});
    }
    m_table = file.AddTable(columns, {}, live);
    file.AddCatalogRow({.id = m_table, .name = u"Orders"});

    SyntheticFile& synthetic = file.file();
    std::vector<int> livePages;
    for (int page = 1; page < synthetic.pageCount(); ++page) {
      const std::vector<uint8_t>& bytes = synthetic.Page(page);
      if (bytes[0] == jet::kDataPage && bytes[4] == (m_table & 0xFF) && bytes[5] == (m_table >> 8)) livePages.push_back(page);
    }
    ASSERT_EQ(livePages.size(), kLivePages);

    const RowBuilder rows = TableLayout::Of(GetParam().format == 4, columns).rows;
    const Bytes garbage = {0xFF, 0x7F, 0x01, 0x02, 0x03};
    for (size_t p = 0; p < kFreedPages; ++p) {
      std::vector<Bytes> freed;
      for (uint32_t r = 0; r < kRowsPerPage; ++r) {
        const uint32_t id = static_cast<uint32_t>(1000 + p * kRowsPerPage + r);
        switch (r % 4) {
          case 0: freed.push_back(rows.Row({RowBuilder::U32(id), file.Text(u"old"), Days(30000)})); break;
          case 1: freed.push_back(rows.Row({RowBuilder::U32(id), file.Text(u"\x03\x11\x7F"), Days(30000)})); break;
          case 2: freed.push_back(rows.Row({RowBuilder::U32(id), file.Text(u"old"), Days(9.9e15)})); break;
          default: freed.push_back(garbage); break;
        }
      }
      rows.AddDataPage(synthetic, static_cast<uint32_t>(m_table), freed);
    }
    const uint32_t map = TdefBuilder::AddInlineMap(synthetic, livePages);
    synthetic.Put32(m_table, GetParam().format == 4 ? jet4::kOwnedMapAt : jet3::kOwnedMapAt, map);
    file.Write(m_dir / "freed.mdb");
  }

  // Opens the file with deleted records shown or not, previews the table and saves
  // everything; the preview's rows and log, and the log of the Save.
  void Recover(bool showDeleted) {
    m_appState.m_nRecoveryMode = GetParam().mode;
    m_appState.m_bShowDeletedRecords = showDeleted ? 1 : 0;
    ASSERT_TRUE(m_workflow.Open((m_dir / "freed.mdb").u16string(), 0));
    std::u16string name;
    HeadlessTree& tree = m_workflow.m_tree;
    for (HTREEITEM item = tree.GetChildItem(m_workflow.m_hTablesRoot); item; item = tree.GetNextSiblingItem(item)) {
      const MdbTreeItemData* record = tree.GetItemData(item);
      if (record && record->id == m_table) name = tree.GetItemText(item);
    }
    ASSERT_FALSE(name.empty());
    m_name = text::ToUtf8(name);
    m_workflow.m_log.lines.clear();
    m_workflow.PreviewTable(m_table, name);
    m_previewLog = m_workflow.m_log.lines;
    m_workflow.m_log.lines.clear();
    ASSERT_TRUE(m_workflow.Save((m_dir / "Rep_FREED.MDB").u16string()));
    m_saveLog = m_workflow.m_log.lines;
  }

  // The preview's rows: how many, and how many carry the deleted mark.
  std::pair<size_t, size_t> PreviewRows() {
    HeadlessRecordList& list = m_workflow.m_recordList;
    size_t marked = 0;
    for (int r = 0; r < list.GetItemCount(); ++r) marked += list.GetItemText(r, 3) == u"Deleted Record";
    return {static_cast<size_t>(list.GetItemCount()), marked};
  }

  std::string Saved(const std::string& sql) { return QueryValue(m_dir / "Rep_FREED.MDB", sql); }

  std::u16string SkippedLine() const {
    return text::Format(u"%llu deleted records of Table \" %s \" were not readable and were skipped ",
                        static_cast<unsigned long long>(kJunkRows), text::FromUtf8(m_name));
  }

  static bool Has(const Lines& lines, const std::u16string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  TempDir m_dir;
  int m_table = 0;
  RecoveryAppState m_appState;
  HeadlessWorkflow m_workflow{m_appState};
  std::string m_name;
  Lines m_previewLog, m_saveLog;
};

}  // namespace

TEST_P(FreedPages, OnlyTheLivePagesHoldTheTable) {
  Recover(false);
  EXPECT_EQ(PreviewRows(), (std::pair<size_t, size_t>{kLiveRows - 1, 0}));
  EXPECT_EQ(Saved("SELECT count(*) FROM \"" + m_name + "\""), std::to_string(kLiveRows - 1));
  EXPECT_EQ(Saved("SELECT count(*) FROM \"" + m_name + "\" WHERE Id >= 1000 OR Name NOT LIKE 'live %'"), "0");
  EXPECT_EQ(Saved("SELECT count(*) FROM sqlite_master WHERE name LIKE '%Deleted Records%'"), "0");
  // Deleted rows were not asked for: the junk among them is nothing to speak of.
  EXPECT_FALSE(Has(m_previewLog, SkippedLine()));
  EXPECT_FALSE(Has(m_saveLog, SkippedLine()));
}

TEST_P(FreedPages, ShownTheirOldRowsGoBesideTheDeletedOnesAndTheirJunkIsCounted) {
  Recover(true);
  const size_t deleted = 1 + kOldRows;
  EXPECT_EQ(PreviewRows(), (std::pair<size_t, size_t>{kLiveRows - 1 + deleted, deleted}));
  EXPECT_EQ(Saved("SELECT count(*) FROM \"" + m_name + "\""), std::to_string(kLiveRows - 1));
  const std::string companion = "\"" + m_name + " (Deleted Records)\"";
  EXPECT_EQ(Saved("SELECT count(*) FROM " + companion), std::to_string(deleted));
  EXPECT_EQ(Saved("SELECT count(*) FROM " + companion + " WHERE Name = 'old' AND Id >= 1000"), std::to_string(kOldRows));
  // The preview and the Save skip the same rows and say so.
  EXPECT_TRUE(Has(m_previewLog, SkippedLine())) << text::ToUtf8(m_previewLog.empty() ? u"" : m_previewLog.back());
  EXPECT_TRUE(Has(m_saveLog, SkippedLine()));
}

INSTANTIATE_TEST_SUITE_P(BothGenerationsBothModes, FreedPages,
                         ::testing::Values(Setting{3, 1}, Setting{3, 2}, Setting{4, 1}, Setting{4, 2}),
                         [](const ::testing::TestParamInfo<Setting>& info) {
                           return std::string(info.param.format == 3 ? "Jet3" : "Jet4") +
                                  (info.param.mode == 1 ? "Standard" : "Advanced");
                         });

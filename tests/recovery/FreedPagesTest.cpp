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
#include "engine/MdbHost.h"
#include "recovery/HeadlessWorkflow.h"
#include "tests/support/AccessFileBuilder.h"
#include "tests/support/EngineFactory.h"
#include "tests/support/RecoveredRows.h"
#include "tests/support/RowWalk.h"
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

// The table Orders at `table`, its live pages first, then the pages Access freed;
// written as a file of the given generation (3 or 4).
struct FreedPagesFile {
  int table = 0;
  std::vector<int> livePages;
  SyntheticFile synthetic = SyntheticFile::Jet4();
};

FreedPagesFile BuildFreedPagesFile(int format, const std::filesystem::path& path) {
  AccessFileBuilder file = AccessFileBuilder::ForFormat(format);
  const std::vector<TableColumn> columns = {
      {u"Id", jet::kTypeLong, 4}, {u"Name", jet::kTypeText, 0}, {u"Placed", jet::kTypeDateTime, 8}};
  std::vector<AccessFileBuilder::Row> live;
  for (uint32_t id = 1; id <= kLiveRows; ++id) {
    live.push_back({{RowBuilder::U32(id), file.Text(u"live " + text::Number(id)), Days(40000 + id)}, id == kLiveRows});
  }
  FreedPagesFile built;
  built.table = file.AddTable(columns, {}, live);
  file.AddCatalogRow({.id = built.table, .name = u"Orders"});

  SyntheticFile& synthetic = file.file();
  for (int page = 1; page < synthetic.pageCount(); ++page) {
    const std::vector<uint8_t>& bytes = synthetic.Page(page);
    if (bytes[0] == jet::kDataPage && bytes[4] == (built.table & 0xFF) && bytes[5] == (built.table >> 8))
      built.livePages.push_back(page);
  }

  // The builder's map lists the pages the table's rows were placed on; the freed
  // pages come after and name the table all the same.
  const RowBuilder rows = TableLayout::Of(format == 4, columns).rows;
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
    rows.AddDataPage(synthetic, static_cast<uint32_t>(built.table), freed);
  }
  file.Write(path);
  built.synthetic = file.file();
  return built;
}

struct Setting {
  int format;  // 3 Jet 3, 4 Jet 4
  int mode;    // 1 Standard, 2 Advanced
};

class FreedPages : public ::testing::TestWithParam<Setting> {
 protected:
  void SetUp() override {
    const FreedPagesFile file = BuildFreedPagesFile(GetParam().format, m_dir / "freed.mdb");
    ASSERT_EQ(file.livePages.size(), kLivePages);
    m_table = file.table;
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

// Every bit of the table's usage map, and of the owner field of each page it lists,
// flipped in turn: the live rows read are the table's live rows, every one of them
// and no other. A flipped map lists a freed page, leaves out a live one, moves every
// entry or cannot be read; a flipped owner field names another page. The map's
// sound entries, the row count and the rows' fit keep the table whole.
namespace {

class FreedPagesBitFlips : public ::testing::TestWithParam<int> {
 protected:
  // The live rows of the table in a copy of the file, as Advanced mode reads them.
  std::vector<std::vector<std::u16string>> LiveRowsOf(const std::vector<uint8_t>& bytes, int table) {
    const std::filesystem::path path = m_dir / "flipped.mdb";
    WriteWholeFile(path, bytes);
    std::unique_ptr<MdbParent> engine = MakeEngineAsAutoDetectDoes(path);
    MdbHost host;
    engine->m_pFrame = &host;
    EXPECT_TRUE(engine->OpenDatabaseFile(path.u16string()));
    int* list = engine->ScanAllPages();
    engine->LoadTableDefinition(table);
    std::vector<std::vector<std::u16string>> rows = LiveRows(*engine, table, FormatExport);
    engine->FreeBuffer(list);
    return rows;
  }

  TempDir m_dir;
};

// The bytes of the row a map field names: from its offset entry to the row before.
std::pair<size_t, size_t> MapRowBytes(SyntheticFile& file, uint32_t field) {
  const int page = static_cast<int>(field >> 8);
  const unsigned row = field & 0xFF;
  const std::vector<uint8_t>& bytes = file.Page(page);
  const size_t rowTable = file.pageSize() == 4096 ? jet4::kFirstRowEntryAt : jet3::kFirstRowEntryAt;
  auto entry = [&](unsigned r) {
    return static_cast<size_t>(bytes[rowTable + 2 * r] | (bytes[rowTable + 2 * r + 1] & 0x1F) << 8);
  };
  const size_t start = entry(row);
  const size_t end = row == 0 ? file.pageSize() : entry(row - 1);
  return {static_cast<size_t>(page) * file.pageSize() + start, static_cast<size_t>(page) * file.pageSize() + end};
}

}  // namespace

TEST_P(FreedPagesBitFlips, NoLiveRowIsInventedOrLost) {
  const int format = GetParam();
  FreedPagesFile file = BuildFreedPagesFile(format, m_dir / "intact.mdb");
  const std::vector<uint8_t> intact = file.synthetic.Bytes();
  const std::vector<std::vector<std::u16string>> expected = LiveRowsOf(intact, file.table);
  ASSERT_EQ(expected.size(), kLiveRows - 1);

  const size_t pageSize = file.synthetic.pageSize();
  const size_t mapAt = format == 4 ? jet4::kOwnedMapAt : jet3::kOwnedMapAt;
  const std::vector<uint8_t>& definition = file.synthetic.Page(file.table);
  const uint32_t field = definition[mapAt] | definition[mapAt + 1] << 8 | definition[mapAt + 2] << 16 |
                         static_cast<uint32_t>(definition[mapAt + 3]) << 24;
  std::vector<std::pair<size_t, size_t>> stretches = {MapRowBytes(file.synthetic, field)};
  for (int page : file.livePages) {
    const size_t owner = page * pageSize + jet::kPageLinkAt;
    stretches.push_back({owner, owner + 4});
  }

  size_t flips = 0, invented = 0, lost = 0;
  for (const auto& [first, end] : stretches) {
    for (size_t bit = 8 * first; bit < 8 * end; ++bit, ++flips) {
      std::vector<uint8_t> flipped = intact;
      flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
      const std::vector<std::vector<std::u16string>> found = LiveRowsOf(flipped, file.table);
      const size_t matches = recovery::ExactMatches(expected, found);
      invented += found.size() - matches;
      lost += expected.size() - matches;
      if (found.size() != matches || expected.size() != matches)
        ADD_FAILURE() << "byte " << bit / 8 << " bit " << bit % 8 << ": " << found.size() - matches << " invented, "
                      << expected.size() - matches << " lost";
    }
  }
  EXPECT_GT(flips, 8 * (5 + 2 * 4));
  EXPECT_EQ(invented, 0u);
  EXPECT_EQ(lost, 0u);
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, FreedPagesBitFlips, ::testing::Values(3, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == 3 ? "Jet3" : "Jet4"; });

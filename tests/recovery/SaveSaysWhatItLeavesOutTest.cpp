// What the workflow's Save cannot write, it says: a query the catalog lists whose
// definition rows are gone, and the rows of a table whose file was cut short after
// it was opened (once for the save, though the save walks the table twice). Its
// closing message then says the save finished with losses, never that it completed,
// as it does for every loss kept of the file or a saved table, and only then. What
// the listing did not load, the Save still writes: every table's key and indexes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <string>
#include <vector>

#include "engine/MdbParent.h"
#include "platform/core/WideText.h"
#include "recovery/HeadlessWorkflow.h"
#include "tests/support/AccessFileBuilder.h"
#include "tests/support/SqliteProbe.h"
#include "tests/support/TempDir.h"

namespace {

using AFB = AccessFileBuilder;
using Rows = std::vector<std::vector<std::string>>;
using Lines = std::vector<std::u16string>;

constexpr int32_t kKept = -2147483640;
constexpr int32_t kLost = -2147483630;
constexpr uint32_t kRows = 100;
constexpr size_t kRowsPerPage = 10;

class SaveSaysWhatItLeavesOut : public ::testing::TestWithParam<bool> {
 protected:
  // A table of 100 rows on ten data pages, and two queries of which only one has
  // its MSysQueries rows.
  SaveSaysWhatItLeavesOut() {
    AFB file = GetParam() ? AFB::Jet3() : AFB::Jet4();
    std::vector<AFB::Row> rows;
    for (uint32_t r = 1; r <= kRows; ++r) rows.push_back({{RowBuilder::U32(r)}});
    m_tablePage = file.AddTable({{u"Id", jet::kTypeLong, 4}}, {}, rows, kRowsPerPage);
    file.AddCatalogRow({.id = m_tablePage, .name = u"Numbers"});
    file.AddQuery(kKept, u"Kept");
    file.AddQuery(kLost, u"Lost");
    file.AddQueryRow({.objectId = kKept, .attribute = 5, .name1 = u"Numbers"});
    file.Write(m_file);
    m_pageSize = file.file().pageSize();
    EXPECT_TRUE(m_workflow.Open(m_file.u16string(), 0));
    m_workflow.m_log.lines.clear();
  }

  bool Save() { return m_workflow.Save(m_output.u16string()); }
  size_t Count(const std::u16string& line) const {
    const Lines& log = m_workflow.m_log.lines;
    return static_cast<size_t>(std::count(log.begin(), log.end(), line));
  }

  TempDir m_dir;
  std::filesystem::path m_file = m_dir / "file.mdb";
  std::filesystem::path m_output = m_dir / "Rep_FILE.MDB";
  int m_tablePage = 0;
  unsigned m_pageSize = 0;
  RecoveryAppState m_app;
  HeadlessWorkflow m_workflow{m_app};
};

INSTANTIATE_TEST_SUITE_P(Generations, SaveSaysWhatItLeavesOut, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Jet3" : "Jet4"; });

class SaveGivesEveryTableItsIndexes : public ::testing::TestWithParam<bool> {};

// The closing message of a save of two tables after a loss is kept: of nothing, of
// the whole file, of a saved table, of a table not saved, or a saved table's
// definition that no longer reads when the Save loads it. Whatever tells of a loss
// tells the damage log, which keeps it with its table.
enum class Loss { None, WholeFile, SavedTable, OtherTable, DefinitionGone };
struct LossCase {
  const char* name;
  Loss loss;
  bool withLosses;
};
constexpr LossCase kLossCases[] = {
    {"NothingLost", Loss::None, false},        {"WholeFile", Loss::WholeFile, true},
    {"SavedTable", Loss::SavedTable, true},    {"TableNotSaved", Loss::OtherTable, false},
    {"DefinitionGone", Loss::DefinitionGone, true},
};

class SaveEndsWithLosses : public ::testing::TestWithParam<std::tuple<bool, LossCase>> {};

INSTANTIATE_TEST_SUITE_P(Cases, SaveEndsWithLosses,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kLossCases)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "Jet3" : "Jet4") + std::get<1>(info.param).name;
                         });

INSTANTIATE_TEST_SUITE_P(Generations, SaveGivesEveryTableItsIndexes, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Jet3" : "Jet4"; });

}  // namespace

TEST_P(SaveSaysWhatItLeavesOut, AQueryWithoutItsDefinitionIsNamed) {
  ASSERT_TRUE(Save());
  EXPECT_EQ(Count(u"Query \" Lost \" was not saved: its definition was not found in the file "), 1u);
  EXPECT_EQ(Count(u"Query \" Kept \" was not saved: its definition was not found in the file "), 0u);
  EXPECT_EQ(QueryRows(m_output, "SELECT Name FROM MSysQueryDefs"), (Rows{{"Kept"}}));
  EXPECT_EQ(m_workflow.m_log.lines.back(),
            u"Saving process finished with losses: see the log for what could not be recovered.");
}

// The data pages follow the table's definition page; the file now ends after the
// fifth of them.
TEST_P(SaveSaysWhatItLeavesOut, RowsOfAFileCutShortAreCounted) {
  const int firstLost = m_tablePage + 6;
  std::filesystem::resize_file(m_file, static_cast<uint64_t>(firstLost) * m_pageSize);
  ASSERT_TRUE(Save());
  EXPECT_EQ(Count(u"The file ended early, at page " + text::Number(firstLost) +
                  u", while Table \" Numbers \" was read: 5 of its pages could not be read."),
            1u);
  EXPECT_EQ(QueryRows(m_output, "SELECT count(*), min(Id), max(Id) FROM Numbers"), (Rows{{"50", "1", "50"}}));
  EXPECT_EQ(m_workflow.m_log.lines.back(),
            u"Saving process finished with losses: see the log for what could not be recovered.");
}

// The listing loads the indexes of the first 3,000 catalog entries; the Save gives
// every table it writes its key and indexes all the same. 3,000 catalog rows name
// one small table, and the last a table of its own.
TEST_P(SaveGivesEveryTableItsIndexes, ATableListedPastTheFirst3000KeepsItsKeyAndIndex) {
  TempDir dir;
  AFB file = GetParam() ? AFB::Jet3() : AFB::Jet4();
  const int many = file.AddTable({{u"Id", jet::kTypeLong, 4}}, {}, {{{RowBuilder::U32(1)}}});
  for (int n = 1; n <= 3000; ++n) file.AddCatalogRow({.id = many, .name = u"Many" + text::Number(n)});
  std::vector<AFB::Row> rows;
  for (uint32_t r = 1; r <= 5; ++r) rows.push_back({{RowBuilder::U32(r), file.Text(u"code " + text::Number(r))}});
  const int last = file.AddTable({{u"Id", jet::kTypeLong, 4}, {u"Code", jet::kTypeText, 0}},
                                 {{u"PrimaryKey", {0}, AFB::kPrimary}, {u"ByCode", {1}, 0}}, rows);
  file.AddCatalogRow({.id = last, .name = u"Last"});
  file.Write(dir / "many.mdb");

  RecoveryAppState app;
  HeadlessWorkflow workflow(app);
  ASSERT_TRUE(workflow.Open((dir / "many.mdb").u16string(), 0));
  const std::filesystem::path output = dir / "Rep_MANY.MDB";
  ASSERT_TRUE(workflow.Save(output.u16string()));
  EXPECT_EQ(QueryRows(output, "SELECT name FROM pragma_table_info('Last') WHERE pk > 0"), (Rows{{"Id"}}));
  EXPECT_EQ(QueryRows(output, "SELECT \"notnull\" FROM pragma_table_info('Last') WHERE name = 'Id'"), (Rows{{"1"}}));
  EXPECT_EQ(QueryRows(output, "SELECT count(*) FROM sqlite_master WHERE name = 'Last.ByCode'"), (Rows{{"1"}}));
  EXPECT_EQ(QueryRows(output, "SELECT count(*) FROM Last"), (Rows{{"5"}}));
}

TEST_P(SaveEndsWithLosses, OnlyWhenALossOfTheFileOrASavedTableWasKept) {
  const auto& [jet3, loss] = GetParam();
  TempDir dir;
  AFB file = jet3 ? AFB::Jet3() : AFB::Jet4();
  const int other = file.AddTable({{u"Id", jet::kTypeLong, 4}}, {}, {{{RowBuilder::U32(3)}}});
  file.AddCatalogRow({.id = other, .name = u"Other"});
  const int page = file.AddTable({{u"Id", jet::kTypeLong, 4}}, {}, {{{RowBuilder::U32(1)}}, {{RowBuilder::U32(2)}}});
  file.AddCatalogRow({.id = page, .name = u"Numbers"});
  file.Write(dir / "one.mdb");
  const unsigned pageSize = file.file().pageSize();

  RecoveryAppState app;
  HeadlessWorkflow workflow(app);
  ASSERT_TRUE(workflow.Open((dir / "one.mdb").u16string(), 0));
  MdbParent& engine = *workflow.m_pEngine;
  switch (loss.loss) {
    case Loss::None:
      break;
    case Loss::WholeFile:
      engine.m_damageLog.TellLoss(engine, u"Some pages of the file could not be read.");
      break;
    case Loss::SavedTable:
      engine.m_damageLog.TellLoss(engine, u"Rows of Table \" Numbers \" were lost.", page);
      break;
    case Loss::OtherTable:
      engine.m_damageLog.TellLoss(engine, u"Rows of another table were lost.", page + 100);
      break;
    case Loss::DefinitionGone:
      // The file is cut where the definition begins, and the engine reads another
      // table's pages after that.
      std::filesystem::resize_file(dir / "one.mdb", static_cast<uint64_t>(page) * pageSize);
      workflow.PreviewTable(other, u"Other");
      break;
  }
  workflow.m_log.lines.clear();
  ASSERT_TRUE(workflow.Save((dir / "Rep_ONE.MDB").u16string()));
  EXPECT_EQ(workflow.m_log.lines.back(),
            loss.withLosses ? u"Saving process finished with losses: see the log for what could not be recovered."
                            : u"Saving process completed.");
  EXPECT_EQ(workflow.m_messages.back(), workflow.m_log.lines.back());
  if (loss.loss == Loss::DefinitionGone) {
    const Lines& log = workflow.m_log.lines;
    EXPECT_NE(std::find(log.begin(), log.end(),
                        u"Table \" Numbers \" was not saved: its definition at page " + text::Number(page) +
                            u" could not be read "),
              log.end());
  }
}

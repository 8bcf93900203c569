// What the workflow's Save cannot write, it says: a query the catalog lists whose
// definition rows are gone, and the rows of a table whose file was cut short after
// it was opened (once for the save, though the save walks the table twice). Its
// closing message then says the save finished with losses, never that it completed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

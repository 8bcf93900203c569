// A second Access file appended behind this one's last page: neither mode lists a
// table of it, no table of this file is renamed for one of its names, and the log
// says where the other database begins.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/WideText.h"
#include "recovery/HeadlessWorkflow.h"
#include "tests/support/AccessFileBuilder.h"
#include "tests/support/Corpus.h"
#include "tests/support/TempDir.h"

namespace {

using AFB = AccessFileBuilder;

// The names and pages of the tables listed under the Tables root.
struct Listed {
  std::vector<std::u16string> names;
  std::vector<int> pages;
};

Listed ListedTables(HeadlessWorkflow& workflow) {
  Listed listed;
  for (HTREEITEM item = workflow.m_tree.GetChildItem(workflow.m_hTablesRoot); item;
       item = workflow.m_tree.GetNextSiblingItem(item)) {
    listed.names.push_back(workflow.m_tree.GetItemText(item));
    if (const MdbTreeItemData* record = workflow.m_tree.GetItemData(item)) listed.pages.push_back(record->id);
  }
  std::sort(listed.names.begin(), listed.names.end());
  return listed;
}

Listed OpenFile(const std::filesystem::path& path, int mode, std::vector<std::u16string>& log,
                bool systemTables = false) {
  RecoveryAppState appState;
  appState.m_nRecoveryMode = mode;
  appState.m_bShowSystemTables = systemTables;
  HeadlessWorkflow workflow(appState);
  EXPECT_TRUE(workflow.Open(path.u16string(), 0));
  log = workflow.m_log.lines;
  return ListedTables(workflow);
}

class OtherDatabaseListing : public ::testing::TestWithParam<int> {
 protected:
  // This file (Customers and Orders) with another (Invoices and a Customers of its
  // own) appended; the first page of the other.
  int WriteFiles() {
    AFB own = AFB::ForFormat(GetParam());
    own.AddListedTable(u"Customers");
    own.AddListedTable(u"Orders");
    AFB other = AFB::ForFormat(GetParam());
    other.AddListedTable(u"Invoices");
    other.AddListedTable(u"Customers");
    own.Write(m_dir / "own.mdb");
    other.Write(m_dir / "other.mdb");
    std::vector<uint8_t> bytes = ReadWholeFile(m_dir / "own.mdb");
    const int first = static_cast<int>(bytes.size() / own.file().pageSize());
    const std::vector<uint8_t> appended = ReadWholeFile(m_dir / "other.mdb");
    bytes.insert(bytes.end(), appended.begin(), appended.end());
    m_pages = static_cast<int>(appended.size() / own.file().pageSize());
    WriteWholeFile(m_dir / "both.mdb", bytes);
    return first;
  }

  Listed Open(int mode, std::vector<std::u16string>& log) { return OpenFile(m_dir / "both.mdb", mode, log); }

  TempDir m_dir;
  int m_pages = 0;
};

}  // namespace

TEST_P(OtherDatabaseListing, NeitherModeListsATableOfTheOtherDatabase) {
  const int first = WriteFiles();
  const std::u16string note = u"Another Access database begins at page " + text::Number(first) + u" (" +
                              text::Number(m_pages) + u" pages): its tables are not this file's.";

  std::vector<std::u16string> log;
  const Listed standard = Open(1, log);
  EXPECT_EQ(standard.names, (std::vector<std::u16string>{u"Customers", u"Orders"}));
  EXPECT_NE(std::find(log.begin(), log.end(), note), log.end());

  const Listed advanced = Open(2, log);
  EXPECT_FALSE(advanced.pages.empty());
  for (int page : advanced.pages) EXPECT_LT(page, first);
  EXPECT_NE(std::find(log.begin(), log.end(), note), log.end());
}

INSTANTIATE_TEST_SUITE_P(Formats, OtherDatabaseListing, ::testing::Values(3, 4));

// Real files of every pair of generations, one appended behind the other: Standard
// mode lists exactly the tables (system tables too) it lists for the first alone.
TEST(OtherDatabaseCorpus, AnAppendedRealFileAddsNoTable) {
  SKIP_WITHOUT_CORPUS();
  const std::pair<const char*, const char*> pairs[] = {{"V1997/testV1997.mdb", "V2000/testV2000.mdb"},
                                                       {"V2003/test2V2003.mdb", "V1997/test2V1997.mdb"},
                                                       {"V2007/testV2007.accdb", "V2010/testV2010.accdb"}};
  TempDir dir;
  for (const auto& [first, second] : pairs) {
    const std::filesystem::path own = CorpusFolder() / first;
    if (!std::filesystem::exists(own) || !std::filesystem::exists(CorpusFolder() / second)) continue;
    SCOPED_TRACE(std::string(first) + " + " + second);
    std::vector<uint8_t> bytes = ReadWholeFile(own);
    const std::vector<uint8_t> appended = ReadWholeFile(CorpusFolder() / second);
    bytes.insert(bytes.end(), appended.begin(), appended.end());
    WriteWholeFile(dir / "both.mdb", bytes);

    std::vector<std::u16string> alone, both;
    const Listed expected = OpenFile(own, 1, alone, true);
    ASSERT_GT(expected.names.size(), 5u);
    EXPECT_EQ(OpenFile(dir / "both.mdb", 1, both, true).names, expected.names);
    EXPECT_EQ(std::count_if(both.begin(), both.end(),
                            [](const std::u16string& line) { return line.rfind(u"Another Access database", 0) == 0; }),
              1);
  }
}

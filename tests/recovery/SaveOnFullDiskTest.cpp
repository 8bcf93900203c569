// The Save of the workflow onto a disk that takes no more: a child process whose
// files may grow to a few pages (RLIMIT_FSIZE, with SIGXFSZ ignored so that the
// system refuses the write instead of ending the process) saves a file of 9
// tables and 22 queries. The first write the system refuses ends the save: one
// message naming the cause and the database, no box per query, no completion, and
// a log that names the tables saved whole, which the new database holds whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/ScriptedMessageBoxes.h"
#include "platform/core/WideText.h"
#include "recovery/HeadlessWorkflow.h"
#include "tests/support/AccessFileBuilder.h"
#include "tests/support/SqliteProbe.h"
#include "tests/support/TempDir.h"

namespace {

using AFB = AccessFileBuilder;
using Rows = std::vector<std::vector<std::string>>;

constexpr int kTables = 9;
constexpr int kQueries = 22;
constexpr uint32_t kRows = 36;
// Room for the new database's first pages: a few tables, not nine.
constexpr rlim_t kLargestFile = 6 * 4096;

// Nine tables of 36 rows, each several pages of the new database, and 22 queries
// with their definitions.
void WriteExample(bool jet3, const std::filesystem::path& path) {
  AFB file = jet3 ? AFB::Jet3() : AFB::Jet4();
  for (int t = 1; t <= kTables; ++t) {
    std::vector<AFB::Row> rows;
    for (uint32_t r = 0; r < kRows; ++r)
      rows.push_back({{RowBuilder::U32(r), file.Text(std::u16string(150, static_cast<char16_t>(u'a' + t)))}});
    const int page = file.AddTable({{u"Id", jet::kTypeLong, 4}, {u"Note", jet::kTypeText, 0}}, {}, rows, 6);
    file.AddCatalogRow({.id = page, .name = u"T" + text::Number(t)});
  }
  for (int q = 1; q <= kQueries; ++q) {
    const int32_t id = -2147483000 + q;
    file.AddQuery(id, u"Q" + text::Number(q));
    file.AddQueryRow({.objectId = id, .attribute = 5, .name1 = u"T1"});
  }
  file.Write(path);
}

// What the child saw: each message box, each message of the workflow and each log
// line, one to a line, marked by where it came from.
std::vector<std::string> SaveInChild(const std::filesystem::path& file, const std::filesystem::path& output) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {"pipe failed"};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kLargestFile, kLargestFile};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ScriptedMessageBoxes boxes;
    MessageBoxService::Install(&boxes);
    RecoveryAppState app;
    HeadlessWorkflow workflow(app);
    std::string report;
    if (workflow.Open(file.u16string(), 0)) {
      const size_t opened = workflow.m_messages.size();
      workflow.Save(output.u16string());
      for (const std::u16string& box : boxes.Texts()) report += "box: " + text::ToUtf8(box) + "\n";
      for (size_t m = opened; m < workflow.m_messages.size(); ++m)
        report += "message: " + text::ToUtf8(workflow.m_messages[m]) + "\n";
      for (const std::u16string& line : workflow.m_log.lines) report += "log: " + text::ToUtf8(line) + "\n";
    }
    for (size_t done = 0; done < report.size();) {
      const ssize_t n = ::write(pipeEnds[1], report.data() + done, report.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = report.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(report.substr(at, end - at));
  return lines;
}

std::vector<std::string> Marked(const std::vector<std::string>& lines, const std::string& mark) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.starts_with(mark)) found.push_back(line.substr(mark.size()));
  return found;
}

class SaveOnFullDisk : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(SaveOnFullDisk, EndsWithOneMessageAndTheLogNamesTheTablesSavedWhole) {
  TempDir dir;
  const std::filesystem::path file = dir / "example.mdb";
  const std::filesystem::path output = dir / "Rep_EXAMPLE.MDB";
  WriteExample(GetParam(), file);
  const std::vector<std::string> seen = SaveInChild(file, output);

  EXPECT_EQ(Marked(seen, "box: "), std::vector<std::string>{}) << "no box for each query that could not be stored";
  const std::vector<std::string> messages = Marked(seen, "message: ");
  ASSERT_EQ(messages.size(), 1u);
  const std::string failed = "Saving failed: the database \"" + output.string() + "\" could not be written: ";
  EXPECT_TRUE(messages[0].starts_with(failed)) << messages[0];
  EXPECT_GT(messages[0].size(), failed.size()) << "the cause";

  const std::vector<std::string> log = Marked(seen, "log: ");
  EXPECT_EQ(std::count(log.begin(), log.end(), "Saving process completed."), 0);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), messages[0]);
  // The tables the log names as whole hold every row; there are some, and not all.
  int whole = 0;
  for (int t = 1; t <= kTables; ++t) {
    const std::string table = "T" + std::to_string(t);
    if (std::find(log.begin(), log.end(), "Table \" " + table + " \" was saved completely ") == log.end()) continue;
    ++whole;
    EXPECT_EQ(QueryRows(output, "SELECT count(*), count(DISTINCT Id) FROM " + table), (Rows{{"36", "36"}})) << table;
  }
  EXPECT_GE(whole, 1);
  EXPECT_LT(whole, kTables);
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "Saving failed: " + std::to_string(whole) + " of 9 tables were saved completely "),
            log.end());
  EXPECT_EQ(Sqlite3Shell(output, "PRAGMA integrity_check"), "ok\n");
}

INSTANTIATE_TEST_SUITE_P(Generations, SaveOnFullDisk, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Jet3" : "Jet4"; });

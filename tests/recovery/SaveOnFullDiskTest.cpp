// The Save of the workflow onto a disk that takes no more. A child process whose
// files may grow to a few pages (RLIMIT_FSIZE, with SIGXFSZ ignored so that the
// system refuses the write instead of ending the process) saves a file of 9
// tables and 22 queries. And a disk whose room ends at each step of the Save in
// turn (the database and its journal together): a table with its key, its rows,
// its indexes, the queries with their views, the relationships, and the views made
// as the database closes. The first write the disk refuses ends the save: one
// message naming the cause and the database, no box per query, no completion, a
// database that is sound and has no journal beside it, and a log that names what
// it holds whole and each thing left out, as the database shows them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/ScriptedMessageBoxes.h"
#include "platform/core/WideText.h"
#include "recovery/HeadlessWorkflow.h"
#include "tests/support/AccessFileBuilder.h"
#include "tests/support/LimitedDiskVfs.h"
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

namespace {

// What the file of the step test holds: a table referred to by three others, each
// with its key and an index over its reference and note, and four queries of which
// one reads a query stored after it, whichever order they are stored in. Each step
// must need more room than any before it for a full disk to end the save there, as
// in real files: the referring tables are wide, so that the relations rewrite long
// definitions, and the reading queries are long, so that the view made last needs
// the most room of all.
struct StepTable {
  std::u16string name;
  uint32_t rows;
};
const StepTable kStepTables[] = {{u"Customers", 40}, {u"Orders", 60}, {u"Invoices", 50}, {u"Visits", 30}};
const std::u16string kRelationships[] = {u"CustomersOrders", u"CustomersInvoices", u"CustomersVisits"};
const std::u16string kStepQueries[] = {u"Newest", u"Latest", u"Early", u"Earliest"};
constexpr int kRemarks = 90;
constexpr int kLongQueryColumns = 300;

void WriteStepExample(bool jet3, const std::filesystem::path& path) {
  AFB file = jet3 ? AFB::Jet3() : AFB::Jet4();
  const AFB::Index key{u"PrimaryKey", {0}, AFB::kPrimary};
  for (const StepTable& table : kStepTables) {
    std::vector<AFB::Column> columns = {
        {u"Id", jet::kTypeLong, 4}, {u"CustomerId", jet::kTypeLong, 4}, {u"Note", jet::kTypeText, 0}};
    if (table.name != u"Customers")
      for (int c = 1; c <= kRemarks; ++c)
        columns.push_back({u"Remark " + text::Number(c) + u" kept about this record by the clerk who wrote it", jet::kTypeText, 0});
    std::vector<AFB::Row> rows;
    for (uint32_t r = 1; r <= table.rows; ++r) {
      std::vector<RowBuilder::Value> values = {RowBuilder::U32(r), RowBuilder::U32(r % 40 + 1),
                                               file.Text(std::u16string(120, u'x'))};
      values.resize(columns.size());
      rows.push_back({values});
    }
    std::vector<AFB::Index> indexes = {key};
    if (table.name != u"Customers") indexes.push_back({u"ByCustomer", {1, 2}, 0});
    const int page = file.AddTable(columns, indexes, rows, 8);
    file.AddCatalogRow({.id = page, .name = table.name});
  }
  for (size_t r = 0; r < std::size(kRelationships); ++r)
    file.AddRelation({kRelationships[r], kStepTables[r + 1].name, u"CustomerId", u"Customers", u"Id"});
  // Newest reads Latest, Earliest reads Early: one of the two is stored first.
  const std::u16string reads[] = {u"Latest", u"Orders", u"Invoices", u"Early"};
  for (size_t q = 0; q < std::size(kStepQueries); ++q) {
    const int32_t id = -2147483000 + static_cast<int32_t>(q);
    file.AddQuery(id, kStepQueries[q]);
    file.AddQueryRow({.objectId = id, .attribute = 5, .name1 = reads[q]});
    if (q % 3 != 0) continue;
    for (int c = 1; c <= kLongQueryColumns; ++c)
      file.AddQueryRow({.objectId = id, .attribute = 6, .expression = u"'" + std::u16string(100, u'q') + u"'",
                        .name1 = u"C" + text::Number(c)});
  }
  file.Write(path);
}

// The step of the save a failure cut into, as the log tells it: the first kind of
// thing it names as left out, in the order of the save.
std::string FailedStep(const std::vector<std::u16string>& log) {
  auto has = [&](std::u16string_view start, std::u16string_view end) {
    return std::any_of(log.begin(), log.end(),
                       [&](const std::u16string& line) { return line.starts_with(start) && line.ends_with(end); });
  };
  if (has(u"Saving failed: Table \"", u"\" was not created ")) return "table and its key";
  if (has(u"Saving failed: Table \"", u"\" was created without records ")) return "rows";
  if (has(u"Index \"", u"\" was not created ")) return "indexes";
  if (has(u"Query \"", u"\" was not saved ")) return "queries and their views";
  if (has(u"Relationship \"", u"\" was not saved ")) return "relationships";
  if (has(u"Query \"", u"\" was saved without its view ")) return "views as the database closes";
  return "none named";
}

class SaveOnFullDiskAtEachStep : public ::testing::TestWithParam<bool> {
 protected:
  SaveOnFullDiskAtEachStep() {
    WriteStepExample(GetParam(), m_file);
    MessageBoxService::Install(&m_boxes);
    EXPECT_TRUE(m_workflow.Open(m_file.u16string(), 0));
  }
  ~SaveOnFullDiskAtEachStep() override { MessageBoxService::Install(nullptr); }

  // Saves onto a disk of `room` bytes; the log lines and the closing message of the
  // save, and the room each transaction needed.
  struct Saved {
    std::vector<std::u16string> log;
    std::u16string message;
    std::vector<int64_t> rooms;
  };
  Saved SaveWithRoom(const std::filesystem::path& output, int64_t room) {
    m_workflow.m_log.lines.clear();
    LimitedDiskVfs disk(room, SQLITE_FULL, LimitedDiskVfs::Room::AllFiles);
    m_workflow.Save(output.u16string());
    return {m_workflow.m_log.lines, m_workflow.m_messages.back(), disk.RoomOfEachTransaction()};
  }

  // What the log says of each object holds in the database, and what it does not
  // name as left out is there.
  static void ExpectTheLogTellsTheDatabase(const std::filesystem::path& db, const std::vector<std::u16string>& log,
                                           bool completed) {
    auto said = [&](const std::u16string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
    for (const StepTable& table : kStepTables) {
      SCOPED_TRACE(text::ToUtf8(table.name));
      const std::string name = text::ToUtf8(table.name);
      const std::vector<std::vector<std::string>> count = QueryRows(db, "SELECT count(*) FROM " + name);
      const std::string present = "SELECT count(*) FROM sqlite_master WHERE name = '" + name + "'";
      if (said(u"Table \" " + table.name + u" \" was not saved ") ||
          said(u"Saving failed: Table \" " + table.name + u" \" was not created ")) {
        EXPECT_EQ(QueryRows(db, present), (Rows{{"0"}}));
      } else if (said(u"Saving failed: Table \" " + table.name + u" \" was created without records ")) {
        EXPECT_EQ(count, (Rows{{"0"}}));
      } else if (said(u"Table \" " + table.name + u" \" was saved with all its records ")) {
        EXPECT_EQ(count, (Rows{{std::to_string(table.rows)}}));
        EXPECT_TRUE(said(u"Index \" ByCustomer \" of Table \" " + table.name + u" \" was not created "));
        EXPECT_EQ(QueryRows(db, "SELECT count(*) FROM sqlite_master WHERE name = '" + name + ".ByCustomer'"),
                  (Rows{{"0"}}));
      } else {
        EXPECT_TRUE(completed || said(u"Table \" " + table.name + u" \" was saved completely "));
        EXPECT_EQ(count, (Rows{{std::to_string(table.rows)}}));
        const std::string indexes = "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = '" + name + "'";
        EXPECT_EQ(QueryRows(db, indexes), (Rows{{table.name == u"Customers" ? "1" : "2"}})) << "its key and index";
      }
    }
    std::set<std::string> stored, views;
    for (const auto& row : QueryRows(db, "SELECT Name FROM MSysQueryDefs")) stored.insert(row.at(0));
    for (const auto& row : QueryRows(db, "SELECT name FROM sqlite_master WHERE type = 'view'")) views.insert(row.at(0));
    for (const std::u16string& query : kStepQueries) {
      const std::string name = text::ToUtf8(query);
      const bool notSaved = said(u"Query \" " + query + u" \" was not saved ");
      EXPECT_EQ(stored.contains(name), !notSaved) << name;
      EXPECT_EQ(views.contains(name), !notSaved && !said(u"Query \" " + query + u" \" was saved without its view "))
          << name;
    }
    const size_t keys = QueryRows(db,
                                  "SELECT 1 FROM sqlite_master AS t, pragma_foreign_key_list(t.name) "
                                  "WHERE t.type = 'table'")
                            .size();
    size_t relationshipsLeft = 0;
    for (const std::u16string& relationship : kRelationships)
      relationshipsLeft += said(u"Relationship \" " + relationship + u" \" was not saved ") ? 1 : 0;
    EXPECT_EQ(keys, std::size(kRelationships) - relationshipsLeft);
  }

  TempDir m_dir;
  std::filesystem::path m_file = m_dir / "steps.mdb";
  ScriptedMessageBoxes m_boxes;
  RecoveryAppState m_app;
  HeadlessWorkflow m_workflow{m_app};
};

INSTANTIATE_TEST_SUITE_P(Generations, SaveOnFullDiskAtEachStep, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Jet3" : "Jet4"; });

}  // namespace

// A save with room enough tells how much room each of its transactions needs. A
// disk just too small for one of them, and large enough for every one before it,
// ends the save there; every such room is tried, and among them every step fails.
TEST_P(SaveOnFullDiskAtEachStep, EachStepThatDoesNotFitEndsTheSaveAndTheLogNamesWhatWasLeftOut) {
  const Saved whole = SaveWithRoom(m_dir / "Rep_WHOLE.MDB", LimitedDiskVfs::kNoLimit);
  ASSERT_EQ(whole.message, u"Saving process completed.");
  ExpectTheLogTellsTheDatabase(m_dir / "Rep_WHOLE.MDB", whole.log, true);

  std::set<std::string> steps;
  int64_t fits = 0;
  for (size_t t = 0; t < whole.rooms.size(); ++t) {
    if (whole.rooms[t] <= fits) continue;
    const std::filesystem::path output = m_dir / ("Rep_" + std::to_string(t) + ".MDB");
    SCOPED_TRACE("transaction " + std::to_string(t) + ", " + std::to_string(fits) + " bytes of room");
    const Saved cut = SaveWithRoom(output, fits);
    fits = whole.rooms[t];

    const std::u16string failed = u"Saving failed: the database \"" + output.u16string() +
                                  u"\" could not be written: Not enough space on the disk.";
    EXPECT_EQ(cut.message, failed);
    ASSERT_FALSE(cut.log.empty());
    EXPECT_EQ(cut.log.back(), failed);
    EXPECT_FALSE(std::filesystem::exists(output.string() + "-journal"));
    if (!std::filesystem::exists(output)) continue;  // no room for its first page
    EXPECT_EQ(Sqlite3Shell(output, "PRAGMA integrity_check"), "ok\n");
    ExpectTheLogTellsTheDatabase(output, cut.log, false);
    steps.insert(FailedStep(cut.log));
  }
  EXPECT_EQ(steps, (std::set<std::string>{"table and its key", "rows", "indexes", "queries and their views",
                                          "relationships", "views as the database closes"}));
  EXPECT_EQ(m_boxes.Texts(), std::vector<std::u16string>{}) << "no box for each query that could not be stored";
}

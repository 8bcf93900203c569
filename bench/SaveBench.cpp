// The Save in the real main window, as a person makes it: Open in Standard mode (the
// listing loads every table's indexes), everything the listing checked saved into a
// new database, keys, indexes and relationships included. Only the Save is timed.
//   tabrevive_save_bench save FILE OUT-FOLDER      open FILE, save it into OUT-FOLDER
//   tabrevive_save_bench craft TABLES FILE         write a file of TABLES small tables
//   tabrevive_save_bench sqlite SAVED-DB NEW-DB    SQLite alone makes again what a Save
//                                                  made (no display)
// Run under a display (xvfb-run -a ...). The crafted file's tables each have a key, a
// second index and rows; every table but the first refers to the one before it.
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include "app/CHarlowinApp.h"
#include "app/CMainFrame.h"
#include "app/COmbrellFileSettingsDlg.h"
#include "app/CSingleInstanceGuard.h"
#include "app/Resource.h"
#include "bench/BenchWindow.h"
#include "engine/MdbParent.h"
#include "engine/pages/SharedFile.h"
#include "platform/core/ScriptedFileChooser.h"
#include "platform/core/WideText.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/WorkerThreads.h"
#include "platform/ui/WxText.h"
#include "tests/support/AccessFileBuilder.h"
#include "treectrl/CCheckTree.h"

CSingleInstanceGuard g_InstanceGuard(u"Local\\tabrevive-save-bench-" + text::Number(getpid()));
CHarlowinApp theApp(g_InstanceGuard);

namespace {

using Clock = std::chrono::steady_clock;
using Dlg = COmbrellFileSettingsDlg;


// One pass of the event loop, waiting a little for an event when there is none, so
// that the user-interface thread does not take a core from the worker.
void PumpOnce() {
  BenchWindow::Pump();
  static_cast<wxGUIEventLoop*>(wxEventLoopBase::GetActive())->DispatchTimeout(1);
}

void PumpUntilJobsEnd() {
  while (theApp.IsRunning() || WorkerThreads::Running() > 0) PumpOnce();
}

// Fills in the settings dialog of Open as a person does (Standard mode, Auto Detect,
// no system tables, no deleted records) and clicks OK.
class OpenSettings : public wxModalDialogHook {
 public:
  explicit OpenSettings(std::u16string path) : m_path(std::move(path)) { Register(); }
  ~OpenSettings() override { Unregister(); }

 protected:
  int Enter(wxDialog* window) override {
    CDialog* dialog = CDialog::FromWindow(window);
    if (!dialog) return wxID_NONE;
    window->CallAfter([this, dialog] {
      if (auto* edit = dynamic_cast<wxTextCtrl*>(dialog->GetDlgItem(Dlg::IDC_FILE_PATH)))
        edit->SetValue(ToWxString(m_path));
      for (int id : {Dlg::IDC_RECOVERY_MODE, Dlg::IDC_FILE_VERSION})
        if (auto* list = dynamic_cast<wxChoice*>(dialog->GetDlgItem(id))) list->SetSelection(0);
      for (int id : {Dlg::IDC_SHOW_SYSTEM_TABLES, Dlg::IDC_SHOW_DELETED_RECORDS})
        if (auto* box = dynamic_cast<wxCheckBox*>(dialog->GetDlgItem(id))) box->SetValue(false);
      wxCommandEvent click(wxEVT_BUTTON, CDialog::kOkId);
      if (wxWindow* ok = dialog->GetDlgItem(CDialog::kOkId)) {
        click.SetEventObject(ok);
        ok->GetEventHandler()->ProcessEvent(click);
      }
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  std::u16string m_path;
};

size_t CountChildren(CCheckTree& tree, HTREEITEM root) {
  size_t count = 0;
  if (root)
    for (HTREEITEM child = tree.GetChildItem(root); child; child = tree.GetNextSiblingItem(child)) ++count;
  return count;
}

int Save(const std::string& file, const std::filesystem::path& outFolder, int argc, char** argv) {
  ScriptedFileChooser chooser;
  FileChooserService::Install(&chooser);
  BenchWindow window(argc, argv);
  CMainFrame* const frame = window.Frame();
  if (!frame) return 1;

  const auto openStart = Clock::now();
  {
    OpenSettings settings(text::FromUtf8(file));
    frame->OnCommand(ID_OPEN_FILE);
    PumpUntilJobsEnd();
  }
  const double openSeconds = std::chrono::duration<double>(Clock::now() - openStart).count();
  if (!frame->m_pEngine) {
    std::fprintf(stderr, "cannot open %s\n", file.c_str());
    return 1;
  }
  CCheckTree& tree = *frame->m_pTree;
  const size_t tables = CountChildren(tree, frame->m_hTablesRoot);
  const size_t relationships = CountChildren(tree, frame->m_hRelationsRoot);
  const size_t indexes = frame->m_pEngine->m_vecIndexes.size();

  std::filesystem::remove_all(outFolder);
  std::filesystem::create_directories(outFolder);
  chooser.AnswerFolder(outFolder.u16string());
  const auto start = Clock::now();
  frame->OnCommand(ID_SAVE_RECOVERED);
  PumpUntilJobsEnd();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  std::printf("open and listing %.2f s: %zu tables, %zu indexes, %zu relationships\n", openSeconds, tables, indexes,
              relationships);
  std::printf("save in %.3f s\n", seconds);
  std::printf("database %s\n", text::ToUtf8(frame->m_strOutputPath).c_str());

  FileChooserService::Install(nullptr);
  FreeEngineBuffer(frame->m_pTdefPages);
  frame->m_pTdefPages = nullptr;
  return 0;
}

// Tables T1 ... Tn of an Id key, a Name with an index of its own and four rows; each
// table's Id refers to the Id of the table before it.
int Craft(int tableCount, const std::filesystem::path& path) {
  AccessFileBuilder file = AccessFileBuilder::Jet4();
  for (int t = 1; t <= tableCount; ++t) {
    std::vector<AccessFileBuilder::Row> tableRows;
    for (uint32_t id = 1; id <= 4; ++id)
      tableRows.push_back({{RowBuilder::U32(id), file.Text(u"row " + text::Number(static_cast<int>(id)))}});
    const std::u16string name = u"T" + text::Number(t);
    const int page = file.AddTable({{u"Id", jet::kTypeLong, 4}, {u"Name", jet::kTypeText, 0}},
                                   {{u"PrimaryKey", {0}, AccessFileBuilder::kPrimary}, {u"ByName", {1}, 0}},
                                   tableRows);
    file.AddCatalogRow({.id = page, .name = name});
    if (t > 1) file.AddRelation({u"R" + text::Number(t), name, u"Id", u"T" + text::Number(t - 1), u"Id"});
  }
  file.Write(path);
  return 0;
}

// SQLite alone makes again what a Save made, in the order and with the transactions
// the Save made it: each table with its key and foreign keys (SQLite takes those only
// here) in a statement of its own, its rows in one transaction, then each of its
// indexes alone. Only this is timed, not the reading of the saved database.
int SqliteAlone(const std::filesystem::path& saved, const std::filesystem::path& path) {
  std::filesystem::remove(path);
  sqlite3* from = nullptr;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(saved.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    std::fprintf(stderr, "cannot open %s or create %s\n", saved.c_str(), path.c_str());
    sqlite3_close(from);
    sqlite3_close(db);
    return 1;
  }
  auto run = [db](const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return true;
    std::fprintf(stderr, "%s: %s\n", sql.c_str(), error ? error : "?");
    sqlite3_free(error);
    return false;
  };
  auto quoted = [](const std::string& name) {
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
  };
  // The statements in the order the Save made them, and each table's rows as values.
  // A value of the saved database, kept as SQLite gave it (its type included).
  struct Value {
    explicit Value(sqlite3_value* v) : value(sqlite3_value_dup(v)) {}
    Value(Value&& other) noexcept : value(std::exchange(other.value, nullptr)) {}
    Value(const Value&) = delete;
    ~Value() { sqlite3_value_free(value); }
    sqlite3_value* value;
  };
  struct Step {
    std::string sql, table;
    std::vector<std::vector<Value>> rows;  // a table's
  };
  std::vector<Step> steps;
  sqlite3_stmt* schema = nullptr;
  sqlite3_prepare_v2(from,
                     "SELECT type, name, sql FROM sqlite_master WHERE sql NOT NULL AND type IN ('table', 'index') "
                     "ORDER BY rowid",
                     -1, &schema, nullptr);
  while (sqlite3_step(schema) == SQLITE_ROW) {
    Step step;
    const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(schema, 0));
    step.sql = reinterpret_cast<const char*>(sqlite3_column_text(schema, 2));
    if (type == "table") step.table = reinterpret_cast<const char*>(sqlite3_column_text(schema, 1));
    steps.push_back(std::move(step));
  }
  sqlite3_finalize(schema);
  for (Step& step : steps) {
    if (step.table.empty()) continue;
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(from, ("SELECT * FROM " + quoted(step.table) + " ORDER BY rowid").c_str(), -1, &rows, nullptr);
    while (rows && sqlite3_step(rows) == SQLITE_ROW) {
      std::vector<Value> values;
      for (int c = 0; c < sqlite3_column_count(rows); ++c) values.emplace_back(sqlite3_column_value(rows, c));
      step.rows.push_back(std::move(values));
    }
    sqlite3_finalize(rows);
  }
  sqlite3_close(from);

  bool ok = run("PRAGMA synchronous = OFF") && run("PRAGMA cache_size = -16384");
  const auto start = Clock::now();
  for (const Step& step : steps) {
    ok = ok && run(step.sql);
    if (!ok || step.rows.empty()) continue;
    std::string parameters;
    for (size_t c = 0; c < step.rows[0].size(); ++c) parameters += c ? ", ?" : "?";
    sqlite3_stmt* insert = nullptr;
    ok = run("BEGIN") && sqlite3_prepare_v2(db, ("INSERT INTO " + quoted(step.table) + " VALUES (" + parameters + ")").c_str(),
                                            -1, &insert, nullptr) == SQLITE_OK;
    for (size_t r = 0; ok && r < step.rows.size(); ++r) {
      for (size_t c = 0; c < step.rows[r].size(); ++c)
        sqlite3_bind_value(insert, static_cast<int>(c + 1), step.rows[r][c].value);
      ok = sqlite3_step(insert) == SQLITE_DONE;
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && run("COMMIT");
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  sqlite3_close(db);
  if (!ok) return 1;
  std::printf("sqlite alone in %.3f s\n", seconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string job = argc > 1 ? argv[1] : "";
  if (job == "save" && argc >= 4) return Save(argv[2], argv[3], argc, argv);
  if (job == "craft" && argc >= 4) return Craft(std::atoi(argv[2]), argv[3]);
  if (job == "sqlite" && argc >= 4) return SqliteAlone(argv[2], argv[3]);
  std::fprintf(stderr, "usage: %s save FILE OUT-FOLDER | craft TABLES FILE | sqlite SAVED-DB NEW-DB\n", argv[0]);
  return 2;
}

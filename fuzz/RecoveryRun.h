#pragma once
// One file read the whole way the program reads it, through the program's own
// workflow with a host without a window (HeadlessWorkflow): the settings dialog's
// engine choice (Auto Detect reading the header), the scan worker with the table
// listing of the chosen mode, the queries and their MSysQueries rows and the
// relationships, a click on every listed table and a preview of every other
// definition page, and the save worker with everything listed checked. Besides, what
// no command of the window does: the engine's own readers of Memo and OLE cells, and
// one table exported as CSV and as TSV. Everything written goes below the output
// folder.
#include <cstddef>
#include <filesystem>
#include <string>

#include "fuzz/RecoverySettings.h"
#include "recovery/HeadlessWorkflow.h"
#include "recovery/RecoveryAppState.h"

class RecoveryRun {
 public:
  // What a run reached, for tests that show the driver reads more than headers.
  struct Counts {
    size_t tables = 0;         // listed
    size_t previewed = 0;      // definitions that loaded for a preview
    size_t rows = 0;           // rows the previews showed
    size_t queries = 0;        // listed
    size_t queryRows = 0;      // MSysQueries rows read
    size_t relationships = 0;  // listed
    bool exported = false;
    bool saved = false;
  };

  RecoveryRun(const RecoverySettings& settings, std::u16string file, std::filesystem::path outputFolder);

  Counts Run();
  // What the run logged, from the scan on.
  const std::vector<std::u16string>& LogLines() const { return m_workflow.m_log.lines; }

 private:
  // The settings dialog's OK with the settings, the Open command and the scan
  // worker; false when no engine reads the file.
  bool Open();
  // A click on every table item, then on every definition page no item names.
  void PreviewTables();
  void Preview(int page, const std::u16string& name);
  void ReadLongValueCells(int tdefPage);
  void ExportTable();
  // The Save command past its folder chooser, and the save worker.
  void Save();

  RecoverySettings m_settings;
  std::u16string m_file;
  std::filesystem::path m_outputFolder;
  RecoveryAppState m_appState;
  HeadlessWorkflow m_workflow{m_appState};
  Counts m_counts;
};

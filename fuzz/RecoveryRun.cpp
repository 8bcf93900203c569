#include "fuzz/RecoveryRun.h"

#include <utility>

RecoveryRun::RecoveryRun(const RecoverySettings& settings, std::u16string file, std::filesystem::path outputFolder)
    : m_settings(settings), m_file(std::move(file)), m_outputFolder(std::move(outputFolder)) {}

// The order of the program: Open and its scan, a click on every table, Save; the
// engine's own readers and the text export, which no command calls, in between.
RecoveryRun::Counts RecoveryRun::Run() {
  if (!Open()) return m_counts;
  m_counts.tables = m_workflow.m_vecTables.size();
  m_counts.queries = m_workflow.m_tree.ChildCount(m_workflow.m_hQueriesRoot);
  m_counts.queryRows = m_workflow.m_vecQueryRows.size();
  m_counts.relationships = m_workflow.m_tree.ChildCount(m_workflow.m_hRelationsRoot);

  PreviewTables();
  ExportTable();
  Save();
  return m_counts;
}

bool RecoveryRun::Open() {
  m_appState.m_nRecoveryMode = m_settings.recoveryMode;
  m_appState.m_bShowDeletedRecords = m_settings.showDeletedRecords ? 1 : 0;
  m_appState.m_bShowSystemTables = m_settings.showSystemTables ? 1 : 0;
  return m_workflow.Open(m_file, m_settings.versionIndex);
}

#include "recovery/HeadlessWorkflow.h"

#include <cstdint>

namespace {

constexpr char16_t kSavingCompleted[] = u"Saving process completed.";
constexpr char16_t kSavingWithLosses[] = u"Saving process finished with losses: see the log for what could not be recovered.";

}  // namespace

HeadlessWorkflow::HeadlessWorkflow(RecoveryAppState& appState) : RecoveryWorkflow(appState) {
  MdbHost::m_pTree = &m_tree;
  MdbHost::m_pLogList = &m_log;
  m_pFolderTree = &m_tree;
  m_pRecordList = &m_recordList;
}

bool HeadlessWorkflow::Open(const std::u16string& path, int versionIndex) {
  // The dialog's OK.
  if (m_probeFile.IsOpen()) m_probeFile.Close();
  if (!m_probeFile.Open(path, CFile::modeRead)) return false;
  if (!ReplaceEngine(path, versionIndex)) return false;
  m_appState.m_strFilePath = path;

  // The command.
  m_bStop = 0;
  m_nSourceFormat = static_cast<uint8_t>(m_appState.m_nFileVersion);
  m_bShowDeleted = m_appState.m_bShowDeletedRecords;
  m_log.lines.clear();
  m_appState.SetRunning(1);
  return OpenFileThreadProc(this) == 1;
}

void HeadlessWorkflow::PreviewTable(int page, const std::u16string& name) {
  m_strSelName = name;
  SendCaptionText(name);
  m_bStop = 0;
  ClearRecordList(m_recordList.GetColumnCount());
  m_appState.SetRunning(1);
  m_nSelTablePage = page;
  TablePreviewThreadProc(this);
}

bool HeadlessWorkflow::Save(const std::u16string& outputPath) {
  m_bSaving = 1;
  m_appState.SetRunning(1);
  m_bStop = 0;
  m_strOutputPath = outputPath;
  const size_t told = m_messages.size();
  SaveThreadProc(this);
  return m_messages.size() > told &&
         (m_messages.back() == kSavingCompleted || m_messages.back() == kSavingWithLosses);
}

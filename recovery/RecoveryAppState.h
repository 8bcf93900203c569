#pragma once
// What the application object keeps for the whole run and the workflow reads: the
// choices the settings dialog accepted and the flag of the running job.
#include <atomic>
#include <string>

class RecoveryAppState {
 public:
  // The running flag: 1 while a job (scan, preview, save, log write) runs. Written
  // and read by the user-interface thread and the workers.
  void SetRunning(int running) { m_bRunning = running; }
  int IsRunning() const { return m_bRunning; }

  std::atomic<int> m_bRunning{0};
  int m_nRecoveryMode = 0;  // 1 Standard Mode, 2 Advanced Mode
  int m_nFileVersion = 0;   // 3 Jet 3, 4 Jet 4 / ACE
  int m_bShowDeletedRecords = 0;
  int m_bShowSystemTables = 0;
  std::u16string m_strFilePath;
};

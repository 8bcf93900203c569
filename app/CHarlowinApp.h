#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "app/CHarlowinDoc.h"
#include "platform/core/WinTypes.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CWorkspace.h"

class CSingleInstanceGuard;

// The application object: starts the program and keeps, for the whole run, the
// settings chosen in the settings dialog and the flag of the running job.
class CHarlowinApp : public CWinApp, public CWorkspace {
 public:
  explicit CHarlowinApp(CSingleInstanceGuard& instanceGuard);
  ~CHarlowinApp() override;

  BOOL InitInstance() override;

  // The last component of a path, upper-cased; empty when the path has no '/'.
  std::u16string GetUpperFileName(std::u16string path);

  // The running flag: 1 while a job (scan, preview, save, log write) runs. Written
  // and read by the user-interface thread and the workers.
  void SetRunning(int running) { m_bRunning = running; }
  int IsRunning() const { return m_bRunning; }

  DWORD m_nAppLook = 0;
  int m_bHiColorIcons = 1;
  std::atomic<int> m_bRunning{0};
  int m_nRecoveryMode = 0;  // 1 Standard Mode, 2 Advanced Mode
  int m_nFileVersion = 0;   // 3 Jet 3, 4 Jet 4 / ACE
  int m_bShowDeletedRecords = 0;
  int m_bShowSystemTables = 0;
  std::u16string m_strFilePath;

 protected:
  // OLE start-up. There is nothing to start on this platform; a derived
  // application may still fail it.
  virtual BOOL InitOle();

 private:
  CSingleInstanceGuard& m_instanceGuard;
  std::unique_ptr<CHarlowinDoc> m_pDocument;
};

extern CHarlowinApp theApp;

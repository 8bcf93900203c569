#pragma once
#include <memory>
#include <string>

#include "app/CHarlowinDoc.h"
#include "platform/core/WinTypes.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CWorkspace.h"
#include "recovery/RecoveryAppState.h"

class CSingleInstanceGuard;

// The application object: starts the program and keeps, for the whole run, the
// settings chosen in the settings dialog and the flag of the running job (the
// RecoveryAppState the workflow reads).
class CHarlowinApp : public CWinApp, public CWorkspace, public RecoveryAppState {
 public:
  explicit CHarlowinApp(CSingleInstanceGuard& instanceGuard);
  ~CHarlowinApp() override;

  BOOL InitInstance() override;

  // The last component of a path, upper-cased; empty when the path has no '/'.
  std::u16string GetUpperFileName(std::u16string path);

  DWORD m_nAppLook = 0;
  int m_bHiColorIcons = 1;

 protected:
  // OLE start-up. There is nothing to start on this platform; a derived
  // application may still fail it.
  virtual BOOL InitOle();

 private:
  CSingleInstanceGuard& m_instanceGuard;
  std::unique_ptr<CHarlowinDoc> m_pDocument;
};

extern CHarlowinApp theApp;

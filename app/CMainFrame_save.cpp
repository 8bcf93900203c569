// Save: the checked objects into a new database.
#include "app/CMainFrame.h"

void CMainFrame::OnSaveRecovered() {
  if (RefuseWhileRunning()) return;
}

DWORD CMainFrame::SaveThreadProc(CMainFrame*) { return 1; }

// Log: the lines of the log pane into a text file.
#include "app/CMainFrame.h"

void CMainFrame::OnSaveLog() {
  if (RefuseWhileRunning()) return;
}

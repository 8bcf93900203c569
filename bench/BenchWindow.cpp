#include "bench/BenchWindow.h"

#include <cstdio>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/CHarlowinApp.h"
#include "app/CMainFrame.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/WxDispatcher.h"

namespace {

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

}  // namespace

BenchWindow::BenchWindow(int argc, char** argv) {
  LeaveOpenGlUnloaded();
  wxApp::SetInstance(new BenchApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "no display\n");
    return;
  }
  m_toolkitStarted = true;
  wxInitAllImageHandlers();
  delete wxLog::SetActiveTarget(new wxLogStderr);
  m_loop = std::make_unique<wxGUIEventLoop>();
  wxEventLoopBase::SetActive(m_loop.get());
  m_dispatcher = std::make_unique<WxDispatcher>();
  if (theApp.InitInstance()) m_frame = static_cast<CMainFrame*>(theApp.m_pMainWnd);
}

BenchWindow::~BenchWindow() {
  if (m_frame) {
    theApp.SetRunning(0);
    m_frame->Destroy();
    for (int i = 0; i < 20; ++i) Pump();
  }
  if (m_toolkitStarted) wxEntryCleanup();
}

void BenchWindow::Pump() {
  wxTheApp->ProcessPendingEvents();
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  while (loop->Pending()) loop->Dispatch();
  wxTheApp->ProcessIdle();
}

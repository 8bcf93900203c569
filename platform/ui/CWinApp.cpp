#include "platform/ui/CWinApp.h"

#include <cstdlib>
#include <memory>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/timer.h>

#include "platform/ui/WorkerThreads.h"
#include "platform/ui/WxDispatcher.h"

namespace {

constexpr int kWorkerPollMs = 50;

CWinApp* g_pApp = nullptr;
std::optional<int> g_postedQuitCode;
bool g_bStartRefused = false;

// Ends the event loop once no worker runs.
class QuitWhenIdleOfWorkers : public wxTimer {
 public:
  void Notify() override {
    if (WorkerThreads::Running() > 0) return;
    Stop();
    if (wxTheApp) wxTheApp->ExitMainLoop();
  }
};

QuitWhenIdleOfWorkers* g_pQuitTimer = nullptr;

// The toolkit's application: it hands the start to the program's InitInstance and
// makes the posted quit code the exit code.
class ToolkitApp : public wxApp {
 public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    m_dispatcher = std::make_unique<WxDispatcher>();
    g_pQuitTimer = &m_quitTimer;
    g_bStartRefused = !g_pApp || g_pApp->InitInstance() == FALSE;
    return !g_bStartRefused;
  }

  int OnRun() override {
    wxApp::OnRun();
    return g_postedQuitCode.value_or(0);
  }

  int OnExit() override {
    g_pQuitTimer = nullptr;
    m_quitTimer.Stop();
    int code = wxApp::OnExit();
    m_dispatcher.reset();
    return code;
  }

 private:
  std::unique_ptr<WxDispatcher> m_dispatcher;
  QuitWhenIdleOfWorkers m_quitTimer;
};

}  // namespace

CWinApp::CWinApp() = default;

CWinApp::~CWinApp() {
  if (g_pApp == this) g_pApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

void LeaveOpenGlUnloaded() { setenv("GDK_GL", "disable", 0); }

int CWinApp::Run(int argc, char** argv) {
  LeaveOpenGlUnloaded();
  g_pApp = this;
  wxApp::SetInitializerFunction([]() -> wxAppConsole* { return new ToolkitApp; });
  g_bStartRefused = false;
  int code = wxEntry(argc, argv);
  if (code >= 0) return code;
  // A start the program refused ends with 0, as the class library's would; a
  // toolkit that cannot start (no display) has said why and ends with 1.
  return g_bStartRefused ? 0 : 1;
}

void PostQuitMessage(int exitCode) {
  g_postedQuitCode = exitCode;
  if (g_pQuitTimer) {
    g_pQuitTimer->Notify();
    if (WorkerThreads::Running() > 0) g_pQuitTimer->Start(kWorkerPollMs);
  } else if (wxTheApp) {
    wxTheApp->ExitMainLoop();
  }
}

std::optional<int> GetPostedQuitCode() { return g_postedQuitCode; }

#include "WxTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/timer.h>

#include "platform/ui/WxDispatcher.h"

namespace {

bool g_ready = false;
constexpr int kLoopCheckMs = 10;
std::string g_configFolder;

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit assertion in " << func.utf8_string() << ": " << cond.utf8_string()
                                        << " " << msg.utf8_string();
}

class WxTestEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    g_configFolder = (std::filesystem::temp_directory_path() / ("tabrevive-app-tests-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(g_configFolder);
    setenv("XDG_CONFIG_HOME", g_configFolder.c_str(), 1);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return;

    wxSetAssertHandler(FailOnAssert);
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) return;
    wxInitAllImageHandlers();
    // Toolkit log messages go to the test's output, never into a dialog.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    m_loop = std::make_unique<wxGUIEventLoop>();
    wxEventLoopBase::SetActive(m_loop.get());
    m_dispatcher = std::make_unique<WxDispatcher>();
    g_ready = true;
  }

  void TearDown() override {
    if (g_ready) {
      g_ready = false;
      m_dispatcher.reset();
      wxEntryCleanup();
      wxEventLoopBase::SetActive(nullptr);
      m_loop.reset();
    }
    std::error_code ignored;
    std::filesystem::remove_all(g_configFolder, ignored);
  }

 private:
  std::unique_ptr<wxGUIEventLoop> m_loop;
  std::unique_ptr<WxDispatcher> m_dispatcher;
};

const bool g_registered = (testing::AddGlobalTestEnvironment(new WxTestEnvironment), true);

void PumpOnce() {
  wxTheApp->ProcessPendingEvents();
  if (auto* loop = wxEventLoopBase::GetActive()) {
    while (loop->Pending()) loop->Dispatch();
  }
  wxTheApp->ProcessIdle();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace

bool WxReady() { return g_ready; }

std::string TestConfigFolder() { return g_configFolder; }

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    PumpOnce();
  }
  return true;
}

void PumpFor(std::chrono::milliseconds duration) {
  auto end = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < end) PumpOnce();
}

bool RunLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  if (done()) return true;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  wxGUIEventLoop loop;
  bool met = false;
  wxTimer check;
  // Started again only once a check is over, so that the loop always has time
  // between two checks for its other events and its idle time.
  check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    met = done();
    if (met || std::chrono::steady_clock::now() > deadline) {
      loop.Exit();
    } else {
      check.StartOnce(kLoopCheckMs);
    }
  });
  check.StartOnce(kLoopCheckMs);
  loop.Run();
  check.Stop();
  return met;
}

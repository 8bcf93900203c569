#pragma once
// The toolkit for the window tests: one application object for the program, its
// event loop pumped by the tests, no dialogs (a wxWidgets assert fails the test
// instead of opening one), and the user-interface dispatcher workers call into.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#include "platform/ui/WxDispatcher.h"

namespace wxtest {

class TestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

inline void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                         const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str().data(), line)
      << "wxWidgets assert in " << func.utf8_string() << ": " << cond.utf8_string() << " " << msg.utf8_string();
}

inline bool Start() {
  static const bool started = [] {
    wxSetAssertHandler(&FailOnAssert);
    wxApp::SetInstance(new TestApp);
    static int argc = 1;
    static char name[] = "treectrl_tests";
    static char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return false;
    delete wxLog::SetActiveTarget(new wxLogStderr);  // log messages must not open windows
    static wxGUIEventLoop loop;
    wxEventLoopBase::SetActive(&loop);
    static WxDispatcher dispatcher;
    return true;
  }();
  return started;
}

// Runs the event loop until done() holds; false when it did not within the timeout.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  for (;;) {
    wxTheApp->ProcessPendingEvents();
    while (loop->Pending()) loop->Dispatch();
    wxTheApp->ProcessIdle();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Lets pending toolkit work (layout, idle, deletions) happen for a moment.
inline void Pump(std::chrono::milliseconds duration = std::chrono::milliseconds(50)) {
  const auto end = std::chrono::steady_clock::now() + duration;
  PumpUntil([&] { return std::chrono::steady_clock::now() > end; }, duration + std::chrono::seconds(5));
}

}  // namespace wxtest

// Base of every window test: the toolkit is up before the first test of a suite.
class WxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(wxtest::Start()); }
};

#pragma once
#include <chrono>
#include <functional>
#include <string>

// The toolkit for the window tests: started once per test program (with a display;
// tests skip without one), settings kept in a folder of their own, and a toolkit
// assertion fails the running test instead of opening a dialog.
bool WxReady();
// Where the program's settings go during the tests.
std::string TestConfigFolder();

// Runs the event loop until done() holds or the time is up; false on time-out.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));
void PumpFor(std::chrono::milliseconds duration);
// Runs the toolkit's own event loop, as the program runs it (idle time comes only
// when no event waits), until done() holds or the time is up; done() is asked from
// a timer every few milliseconds. False on time-out.
bool RunLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

#define SKIP_WITHOUT_DISPLAY() \
  if (!WxReady()) GTEST_SKIP() << "no display: run under xvfb-run"

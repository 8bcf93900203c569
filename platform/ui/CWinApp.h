#pragma once
#include <optional>

#include "platform/core/WinTypes.h"

class wxWindow;

// The application object's base: Run starts the toolkit, calls InitInstance, runs
// the event loop until PostQuitMessage and returns the process's exit code.
class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // FALSE ends the program without running the event loop.
  virtual BOOL InitInstance();
  int Run(int argc, char** argv);

  wxWindow* m_pMainWnd = nullptr;
};

// Before the toolkit starts: the desktop toolkit need not load the system's OpenGL
// driver (tens of megabytes) to choose its windows' colour formats, as the program
// draws nothing with OpenGL. A choice the user made in the environment stands.
void LeaveOpenGlUnloaded();

// Ends the event loop with this exit code, as soon as no worker thread runs any
// more (a worker may still call into the loop). User-interface thread.
void PostQuitMessage(int exitCode);
// The exit code of the last PostQuitMessage, if any.
std::optional<int> GetPostedQuitCode();

#pragma once
// The program's main window in a benchmark: started as the program starts it (OpenGL
// left unloaded, the toolkit, an event loop and the dispatcher that carries the
// workers' calls to it), and taken down again when the benchmark ends.
#include <memory>

#include <wx/evtloop.h>

class CMainFrame;
class WxDispatcher;

class BenchWindow {
 public:
  BenchWindow(int argc, char** argv);
  ~BenchWindow();
  BenchWindow(const BenchWindow&) = delete;
  BenchWindow& operator=(const BenchWindow&) = delete;

  // The main window; null when there is no display or it could not be made.
  CMainFrame* Frame() const { return m_frame; }

  // One pass of the event loop: the pending events, then idle time.
  static void Pump();

 private:
  bool m_toolkitStarted = false;
  std::unique_ptr<wxGUIEventLoop> m_loop;
  std::unique_ptr<WxDispatcher> m_dispatcher;
  CMainFrame* m_frame = nullptr;
};

#pragma once
#include <functional>

// The program's worker threads. Each job runs on a thread of its own; the count of
// those still running lets the program wait for them before a new job uses the
// same state, and before its event loop ends (a worker may still call into it).
class WorkerThreads {
 public:
  // Starts fn on a new thread; false when no thread can be started.
  static bool Begin(std::function<void()> fn);
  static int Running();
};

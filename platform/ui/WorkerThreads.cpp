#include "platform/ui/WorkerThreads.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace {
std::atomic<int> g_running{0};
}

bool WorkerThreads::Begin(std::function<void()> fn) {
  ++g_running;
  try {
    std::thread([fn = std::move(fn)] {
      fn();
      --g_running;
    }).detach();
  } catch (const std::system_error&) {
    --g_running;
    return false;
  }
  return true;
}

int WorkerThreads::Running() { return g_running.load(); }

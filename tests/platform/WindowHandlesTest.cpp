#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/core/QueueDispatcher.h"
#include "platform/core/WindowHandles.h"

namespace {

class RecordingTarget : public MessageTarget {
 public:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM) override {
    thread = std::this_thread::get_id();
    last = message;
    return static_cast<LRESULT>(wParam * 2);
  }
  std::thread::id thread;
  UINT last = 0;
};

}  // namespace

TEST(WindowHandles, OwnerThreadGetsTheCallDirectly) {
  QueueDispatcher ui;
  RecordingTarget target;
  HWND hwnd = CreateWindowHandle(&target, &ui);
  EXPECT_EQ(SendMessageW(hwnd, WM_USER + 1, 21, 0), 42);
  EXPECT_EQ(target.thread, std::this_thread::get_id());
  DestroyWindowHandle(hwnd);
}

TEST(WindowHandles, WorkerCallRunsOnTheOwnerThreadAndWaits) {
  QueueDispatcher ui;
  RecordingTarget target;
  HWND hwnd = CreateWindowHandle(&target, &ui);
  std::atomic<LRESULT> result{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    result = SendMessageW(hwnd, WM_USER + 2, 5, 0);
    done = true;
  });
  EXPECT_TRUE(ui.PumpUntil([&] { return done.load(); }, std::chrono::seconds(10)));
  worker.join();
  EXPECT_EQ(result.load(), 10);
  EXPECT_EQ(target.thread, std::this_thread::get_id());
  DestroyWindowHandle(hwnd);
}

TEST(WindowHandles, NullOrDestroyedHandleReceivesNothing) {
  QueueDispatcher ui;
  RecordingTarget target;
  HWND hwnd = CreateWindowHandle(&target, &ui);
  DestroyWindowHandle(hwnd);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(SendMessageW(hwnd, WM_USER, 1, 0), 0);
  EXPECT_EQ(SendMessageW(nullptr, WM_USER, 1, 0), 0);
  EXPECT_EQ(target.last, 0u);
}

TEST(WindowHandles, HandleDestroyedWhileAWorkerWaitsGivesZero) {
  QueueDispatcher ui;
  RecordingTarget target;
  HWND hwnd = CreateWindowHandle(&target, &ui);
  std::atomic<LRESULT> result{-1};
  std::thread worker([&] { result = SendMessageW(hwnd, WM_USER, 3, 0); });
  // Wait until the call is queued, then destroy before pumping it.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  DestroyWindowHandle(hwnd);
  ui.PumpUntil([&] { return result.load() != -1; }, std::chrono::seconds(10));
  worker.join();
  EXPECT_EQ(result.load(), 0);
  EXPECT_EQ(target.last, 0u);
}

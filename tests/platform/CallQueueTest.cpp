#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/CallQueue.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

// A worker that keeps the queue filled must not keep the owner in it: past the
// deadline the owner leaves with calls still queued, yet always runs one first.
TEST(CallQueue, RunUntilLeavesAtTheDeadlineAfterAtLeastOneCall) {
  CallQueue calls;
  int first = 0, second = 0;
  std::thread secondWorker;
  std::thread firstWorker([&] {
    calls.CallAndWait(
        [&] {
          ++first;
          // While the owner runs this call, another worker queues the next one.
          secondWorker = std::thread([&] { calls.CallAndWait([&] { ++second; }, [] {}); });
          ASSERT_TRUE(calls.WaitForCall(Clock::now() + seconds(5)));
        },
        [] {});
  });
  ASSERT_TRUE(calls.WaitForCall(Clock::now() + seconds(5)));

  EXPECT_TRUE(calls.RunUntil(Clock::now() - seconds(1)));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);

  EXPECT_FALSE(calls.RunUntil(Clock::now() + seconds(5)));
  EXPECT_EQ(second, 1);
  firstWorker.join();
  secondWorker.join();
}

}  // namespace

// Work in a child process: its result comes back whole, a child that dies
// or throws gives no result, and the watch ends a child at once.
#include "platform/child.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <new>
#include <string>

namespace {

TEST(ChildTest, TheResultComesBackWholeOrNotAtAll) {
  std::string result;
  // More than a pipe holds at once, so that the parent must read while the
  // child writes.
  const std::string big(300000, 'x');
  EXPECT_EQ(RunInChild([&big] { return big + "end"; }, nullptr, result), ChildOutcome::kDone);
  EXPECT_EQ(result, big + "end");
  EXPECT_EQ(RunInChild([] { return std::string(); }, nullptr, result), ChildOutcome::kDone);
  EXPECT_EQ(result, "");
  result = "kept";
  EXPECT_EQ(RunInChild([]() -> std::string { throw std::bad_alloc(); }, nullptr, result),
            ChildOutcome::kDied);
  EXPECT_EQ(RunInChild([]() -> std::string { _exit(0); }, nullptr, result), ChildOutcome::kDied);
  EXPECT_EQ(result, "kept");
}

TEST(ChildTest, TheWatchEndsTheChild) {
  static int asked;
  asked = 0;
  std::string result;
  const ChildOutcome outcome = RunInChild(
      []() -> std::string {
        for (;;) pause();
      },
      [] { return ++asked == 3; }, result);
  EXPECT_EQ(outcome, ChildOutcome::kStopped);
  EXPECT_EQ(asked, 3);
}

}  // namespace

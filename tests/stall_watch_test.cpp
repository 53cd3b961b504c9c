// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The stall watch on a clock the test holds: one row per case.

#include "serial/stall_watch.h"

#include <gtest/gtest.h>

#include <optional>

namespace lorvane {
namespace {

using namespace std::chrono_literals;
using Clock = StallWatch::Clock;

// movedAt is empty when no byte moved; remainingMs is what RemainingMs must report.
struct StallCase {
  const char* name;
  std::chrono::milliseconds limit;
  std::optional<std::chrono::milliseconds> movedAt;  // bytes moved this long after the start
  std::chrono::milliseconds lookAt;                  // asked this long after the start
  bool stalled;
  int64_t remainingMs;
};

class StallWatchTest : public testing::TestWithParam<StallCase> {};

TEST_P(StallWatchTest, StallsOnlyOnceNothingMovedForTheWholeLimit) {
  const StallCase& c = GetParam();
  // A fixed time point on the watch's own clock, so every row runs without any real waiting.
  const Clock::time_point start{};
  StallWatch watch(c.limit, start);
  // A move restarts the countdown from that moment.
  if (c.movedAt) watch.Moved(start + *c.movedAt);
  EXPECT_EQ(watch.Stalled(start + c.lookAt), c.stalled);
  EXPECT_EQ(watch.RemainingMs(start + c.lookAt), c.remainingMs);
}

// After a move at 800 ms, a look at 1500 ms leaves 1000 - (1500 - 800) = 300 ms. At exactly the
// limit the watch is stalled with 0 left. A 0 ms limit never stalls and reports -1.
INSTANTIATE_TEST_SUITE_P(
    Rows, StallWatchTest,
    testing::Values(StallCase{"fresh", 1000ms, std::nullopt, 0ms, false, 1000},
                    StallCase{"just_before_the_limit", 1000ms, std::nullopt, 999ms, false, 1},
                    StallCase{"at_the_limit", 1000ms, std::nullopt, 1000ms, true, 0},
                    StallCase{"long_after", 1000ms, std::nullopt, 5000ms, true, 0},
                    StallCase{"a_move_starts_it_again", 1000ms, 800ms, 1500ms, false, 300},
                    StallCase{"stalled_after_the_last_move", 1000ms, 800ms, 1800ms, true, 0},
                    StallCase{"no_limit_never_stalls", 0ms, std::nullopt, 3600'000ms, false, -1}),
    [](const testing::TestParamInfo<StallCase>& info) { return std::string(info.param.name); });

// Whole seconds print without a fraction, and 1500 ms prints as "1.5 s".
TEST(StalledText, SaysThePrinterStoppedReadingAndForHowLong) {
  EXPECT_EQ(StalledText(30s), "The printer stopped reading: no byte moved for 30 s");
  EXPECT_EQ(StalledText(1500ms), "The printer stopped reading: no byte moved for 1.5 s");
}

}  // namespace
}  // namespace lorvane

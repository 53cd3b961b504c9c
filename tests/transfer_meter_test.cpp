// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The progress line of a transfer on a terminal, on a clock the test holds.

#include "cli/transfer_meter.h"

#include <gtest/gtest.h>

namespace lorvane::cli {
namespace {

using namespace std::chrono_literals;

struct LineCase {
  const char* name;
  // Bytes sent and in all, after `elapsed`; `text` is the exact line expected.
  uint64_t sent, total;
  std::chrono::milliseconds elapsed;
  const char* text;
};

class ProgressLine : public testing::TestWithParam<LineCase> {};

TEST_P(ProgressLine, ShowsBytesRateAndTimeLeft) {
  const LineCase& c = GetParam();
  EXPECT_EQ(ProgressLineText(c.sent, c.total, c.elapsed), c.text);
}

// Rates use 1000-byte kB: 12288 bytes in 1.28 s is 9600 B/s, shown "9.6 kB/s", and 28672 bytes
// left takes 2.99 s, shown "3 s". In minutes_left, 4452352 bytes at 1000 B/s take 74 min 12.35 s,
// shown "13 s", so the expected text rounds seconds up. With no time elapsed, the rate and time
// left are left out.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProgressLine,
    testing::Values(LineCase{"nothing_yet", 0, 40960, 0ms, "0 of 40960 bytes (0%)"},
                    LineCase{"no_time_passed", 2048, 40960, 0ms, "2048 of 40960 bytes (5%)"},
                    LineCase{"seconds_left", 12288, 40960, 1280ms,
                             "12288 of 40960 bytes (30%), 9.6 kB/s, 3 s left"},
                    LineCase{"minutes_left", 4096, 4456448, 4096ms,
                             "4096 of 4456448 bytes (0%), 1.0 kB/s, 74 min 13 s left"},
                    LineCase{"done", 8192, 8192, 1000ms,
                             "8192 of 8192 bytes (100%), 8.2 kB/s, 0 s left"}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(TransferMeter, DrawsAtMostFourTimesASecond) {
  // A fixed start point, so every time the meter sees comes from the test.
  const TransferMeter::Clock::time_point start{};
  TransferMeter meter(start);
  EXPECT_EQ(meter.Update(2048, 8192, start + 100ms), std::nullopt) << "too soon after the start";
  // 4096 bytes in 0.25 s is 16384 B/s, shown "16.4 kB/s"; the 4096 bytes left take 0.25 s, shown
  // "1 s".
  EXPECT_EQ(meter.Update(4096, 8192, start + 250ms),
            "4096 of 8192 bytes (50%), 16.4 kB/s, 1 s left");
  EXPECT_EQ(meter.Update(6144, 8192, start + 400ms), std::nullopt) << "too soon after the last";
  // 400 ms is only 150 ms after the draw at 250 ms, but 500 ms is a full 250 ms after it, so a gap
  // of exactly 250 ms is enough to draw: 6144 bytes in 0.5 s gives "12.3 kB/s".
  EXPECT_EQ(meter.Update(6144, 8192, start + 500ms),
            "6144 of 8192 bytes (75%), 12.3 kB/s, 1 s left");
}

}  // namespace
}  // namespace lorvane::cli

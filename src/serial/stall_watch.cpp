// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "serial/stall_watch.h"

#include <algorithm>
#include <cstdio>

namespace lorvane {

int64_t StallWatch::RemainingMs(Clock::time_point now) const {
  if (!limited()) return -1;
  // Rounding up keeps a waiter from getting 0 before Stalled is true. With a 30000 ms limit and
  // 29999.4 ms gone, this gives 1, not 0.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(lastMove_ + limit_ - now);
  return std::max<int64_t>(0, left.count());
}

std::string StalledText(std::chrono::milliseconds limit) {
  char text[96];
  // %g drops needless zeros: 30000 ms shows as "30", and 1500 ms as "1.5".
  std::snprintf(text, sizeof text, "The printer stopped reading: no byte moved for %g s",
                static_cast<double>(limit.count()) / 1000.0);
  return text;
}

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Tells a transfer that has stopped from one that is only slow: it has stalled once no byte
// has moved for the limit. The writer asks it how long it may still wait and tells it each
// time bytes move. A limit of 0 never stalls. The caller gives the times, so the watch runs
// on any clock (a test's included).

#include <chrono>
#include <cstdint>
#include <string>

namespace lorvane {

class StallWatch {
 public:
  using Clock = std::chrono::steady_clock;

  StallWatch(std::chrono::milliseconds limit, Clock::time_point start)
      : limit_(limit), lastMove_(start) {}

  // Bytes moved at `now`: the watch starts again.
  void Moved(Clock::time_point now) { lastMove_ = now; }

  // No byte has moved for the whole limit.
  bool Stalled(Clock::time_point now) const { return limited() && now - lastMove_ >= limit_; }

  // Milliseconds until it stalls, rounded up (0 once it has); -1 without a limit.
  int64_t RemainingMs(Clock::time_point now) const;

  bool limited() const { return limit_.count() > 0; }
  std::chrono::milliseconds limit() const { return limit_; }

 private:
  std::chrono::milliseconds limit_;
  Clock::time_point lastMove_;
};

// "The printer stopped reading: no byte moved for 30 s" for a limit of 30 seconds.
std::string StalledText(std::chrono::milliseconds limit);

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The progress line of a transfer on a terminal: bytes sent of the total, the rate so far and
// the time left at that rate. It is redrawn at most a few times a second, so a fast transfer
// shows nothing at all. One meter per transfer (per port); the caller gives the times.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace lorvane::cli {

class TransferMeter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kRedrawEvery{250};

  explicit TransferMeter(Clock::time_point start) : start_(start), lastDrawn_(start) {}

  // The line to show for `sent` of `total` bytes at `now`; nothing while the last line is
  // more recent than kRedrawEvery (the start counts as one).
  std::optional<std::string> Update(uint64_t sent, uint64_t total, Clock::time_point now);

 private:
  Clock::time_point start_;
  Clock::time_point lastDrawn_;
};

// "12288 of 40960 bytes (30%), 9.6 kB/s, 3 s left".
std::string ProgressLineText(uint64_t sent, uint64_t total, std::chrono::milliseconds elapsed);

}  // namespace lorvane::cli

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Paces reading to a serial line's speed: at BAUD bit/s with ten bits a byte (start, eight
// data, stop), byte k of a burst cannot have arrived before k byte-times after the first.
// Idle time earns no credit: a line that was quiet carries the next burst no faster.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace lorvane::sim {

class LinePace {
 public:
  using Clock = std::chrono::steady_clock;

  explicit LinePace(uint32_t baud);

  // Input was found waiting at `now` after the line had gone quiet (the last read took all
  // there was): it began arriving one byte-time ago at the earliest.
  void InputArrived(Clock::time_point now);
  // How many bytes may be taken at `now` (0: wait until NextByteTime()). At most `limit`.
  size_t Allowance(Clock::time_point now, size_t limit) const;
  // Records that `count` bytes were taken.
  void Took(size_t count);
  // When the next byte may be taken.
  Clock::time_point NextByteTime() const;

 private:
  std::chrono::nanoseconds ByteTime(size_t count) const;

  uint32_t baud_;
  Clock::time_point lineFreeAt_{};  // when the line finished carrying the last byte taken
};

}  // namespace lorvane::sim

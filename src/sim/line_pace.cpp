// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "sim/line_pace.h"

#include <algorithm>

namespace lorvane::sim {

namespace {
constexpr uint64_t kBitsPerByte = 10;
}

LinePace::LinePace(uint32_t baud) : baud_(baud) {}

// Rounded up, so the pace errs on the slow side by under a nanosecond a call.
std::chrono::nanoseconds LinePace::ByteTime(size_t count) const {
  const uint64_t bitNanoseconds = count * kBitsPerByte * 1'000'000'000ull;
  return std::chrono::nanoseconds((bitNanoseconds + baud_ - 1) / baud_);
}

void LinePace::InputArrived(Clock::time_point now) {
  lineFreeAt_ = std::max(lineFreeAt_, now - ByteTime(1));
}

size_t LinePace::Allowance(Clock::time_point now, size_t limit) const {
  if (now <= lineFreeAt_) return 0;
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - lineFreeAt_);
  const auto due =
      static_cast<uint64_t>(elapsed.count()) * baud_ / (kBitsPerByte * 1'000'000'000ull);
  return static_cast<size_t>(std::min<uint64_t>(due, limit));
}

void LinePace::Took(size_t count) {
  lineFreeAt_ += ByteTime(count);
}

LinePace::Clock::time_point LinePace::NextByteTime() const {
  return lineFreeAt_ + ByteTime(1);
}

}  // namespace lorvane::sim

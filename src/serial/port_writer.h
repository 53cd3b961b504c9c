// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The blocking write of a block to an open port: it hands every byte to the driver, waiting
// in poll() while the driver's queue is full, then waits until the queue has gone out on the
// line. It ends early when the write time-out (per byte of the block) runs out, when no byte
// has moved for the stall limit, or when the wake-up descriptor says the port is closing. A
// byte has moved when the driver takes it or its queue gets shorter; a waiting write looks at
// both a few times a second, not only when the driver wakes it. With DTR/DSR flow it sends in
// small pieces and waits for DSR before each one, where the driver reports the modem lines. A
// write still under way when its time-out runs out is a time-out, whatever the port reports
// afterwards.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace lorvane {

struct WriteTarget {
  int port = -1;
  int wake = -1;
  std::chrono::milliseconds timeoutPerByte{0};  // 0: no time-out
  std::chrono::milliseconds stallLimit{0};      // no byte moved this long ends it; 0: never
  uint32_t baudRate = 0;                        // paces the waits while the queue drains
  bool dsrFlow = false;                         // wait for DSR before each piece
  // Reads DSR; empty: ask the driver. Nothing back means the driver has no modem lines,
  // and the write goes on without watching DSR.
  std::function<std::optional<bool>()> readDsr;
  // The time the write time-out is measured in; empty: the steady clock.
  std::function<std::chrono::steady_clock::time_point()> clock;
};

// The error of a write that no byte left for the whole stall limit (no errno is negative).
inline constexpr int kWriteStalled = -1;

struct PortWriteResult {
  size_t written = 0;  // bytes handed to the driver
  // 0 when all went out; ETIMEDOUT, kWriteStalled, ECANCELED (port closing) or errno.
  int error = 0;
};

PortWriteResult WriteToPort(const WriteTarget& target, std::span<const uint8_t> bytes);

}  // namespace lorvane

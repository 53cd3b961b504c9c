// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The one way bytes go to the printer. A write blocks until its bytes are out (or the write
// failed), so the caller is paced by the line. Failures are shown in the log as "<CE-%u>", or,
// for a line that took nothing for the port's stall limit, as a line saying so.

#include <cstddef>
#include <cstdint>
#include <span>

namespace lorvane {

struct WriteOutcome {
  bool complete = false;  // every byte went out
  size_t written = 0;     // bytes that went out
  bool stalled = false;   // it ended because no byte moved for the port's stall limit
};

class BlockWriter {
 public:
  virtual ~BlockWriter() = default;
  // Writes `bytes` as one block; one write at a time across all threads. On failure the
  // error is already in the log and `complete` is false. An empty block completes at once.
  virtual WriteOutcome WriteBlock(std::span<const uint8_t> bytes) = 0;
};

// The classic form for callers that go on whatever happens.
inline void WritePortBlock(BlockWriter& writer, const void* bytes, uint32_t length) {
  writer.WriteBlock({static_cast<const uint8_t*>(bytes), length});
}

}  // namespace lorvane

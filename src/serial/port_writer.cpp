// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "serial/port_writer.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <optional>

#include "serial/posix_port.h"
#include "serial/stall_watch.h"

namespace lorvane {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A piece small enough that DSR dropping stops the output soon after.
constexpr size_t kDsrPiece = 32;
constexpr milliseconds kDsrCheck{5};
// How often a waiting write looks at the line: a driver wakes a writer only once its queue
// is nearly empty (a pseudo-terminal once its far end has taken about 12 KB), which at a
// slow rate can be longer than the stall limit while bytes leave all the time.
constexpr milliseconds kLookEvery{100};

// The two ends a write can meet while it waits: its time-out, fixed when it starts, and its
// stall limit, which starts again whenever bytes move.
class Limits {
 public:
  Limits(const WriteTarget& t, size_t bytes)
      : clock_(t.clock ? t.clock : [] { return Clock::now(); }),
        timed_(t.timeoutPerByte.count() > 0),
        end_(clock_() + t.timeoutPerByte * int64_t(bytes)),
        stall_(t.stallLimit, clock_()) {}

  // How long a wait may last in milliseconds: at most `step` when one is given, -1 for no end.
  int WaitMs(std::optional<milliseconds> step = std::nullopt) const {
    const Clock::time_point now = clock_();
    int64_t wait = step ? step->count() : -1;
    for (const int64_t left : {TimeLeftMs(now), stall_.RemainingMs(now)}) {
      if (left >= 0) wait = wait < 0 ? left : std::min(wait, left);
    }
    return int(std::min<int64_t>(wait, 1 << 30));
  }
  // The error that ends the write now (ETIMEDOUT, kWriteStalled), or 0 to go on.
  int Ended() const {
    const Clock::time_point now = clock_();
    if (TimeLeftMs(now) == 0) return ETIMEDOUT;
    return stall_.Stalled(now) ? kWriteStalled : 0;
  }
  bool TimeUp() const { return TimeLeftMs(clock_()) == 0; }
  void Moved() { stall_.Moved(clock_()); }

 private:
  // Milliseconds to the time-out, rounded up; 0 once it has passed, -1 without one.
  int64_t TimeLeftMs(Clock::time_point now) const {
    if (!timed_) return -1;
    return std::max<int64_t>(0, std::chrono::ceil<milliseconds>(end_ - now).count());
  }

  std::function<Clock::time_point()> clock_;
  bool timed_;
  Clock::time_point end_;
  StallWatch stall_;
};

// The driver's output queue: each time it is found shorter than at the last look, bytes
// have left on the line, and the stall limit starts again.
class QueueWatch {
 public:
  explicit QueueWatch(int port) : port_(port) {}
  // The bytes queued now; nothing when the driver cannot tell.
  std::optional<int> Look(Limits& limits) {
    const std::optional<int> queued = OutputQueued(port_);
    if (queued && *queued < last_) limits.Moved();
    last_ = queued.value_or(kUnknown);
    return queued;
  }

 private:
  static constexpr int kUnknown = -1;  // no queue is shorter than this
  int port_;
  int last_ = kUnknown;
};

std::optional<bool> ReadDsr(const WriteTarget& t) {
  return t.readDsr ? t.readDsr() : DsrRaised(t.port);
}

// Waits until the port takes bytes (`forPort`) or only for `waitMs`. 0 to go on, or the error
// that ends the write.
int Wait(const WriteTarget& t, bool forPort, int waitMs, const Limits& limits) {
  std::array<pollfd, 2> fds{{{t.wake, POLLIN, 0}, {forPort ? t.port : -1, POLLOUT, 0}}};
  for (;;) {
    const int n = ::poll(fds.data(), fds.size(), waitMs);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (fds[0].revents != 0) return ECANCELED;
    if (n == 0) return limits.Ended();
    return 0;  // the port is writable, or in error: the next write() tells which
  }
}

// Waits until the driver's queue has gone out on the line.
int Drain(const WriteTarget& t, Limits& limits) {
  QueueWatch queue(t.port);
  for (;;) {
    const std::optional<int> queued = queue.Look(limits);
    if (!queued || *queued <= 0) break;
    // Sleep about as long as the queued bytes take at this rate (10 bits a byte).
    const int64_t expected = t.baudRate > 0 ? int64_t(*queued) * 10000 / t.baudRate : 1;
    const milliseconds step = std::clamp(milliseconds{expected}, milliseconds{1}, kLookEvery);
    if (const int err = Wait(t, false, limits.WaitMs(step), limits)) return err;
  }
  // What is left sits in the transmitter itself; tcdrain() waits for that.
  while (::tcdrain(t.port) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

int WaitForDsr(const WriteTarget& t, const Limits& limits) {
  for (;;) {
    const std::optional<bool> dsr = ReadDsr(t);
    if (!dsr || *dsr) return 0;
    if (const int err = Wait(t, false, limits.WaitMs(kDsrCheck), limits)) return err;
  }
}

// Hands `bytes` to the driver, waiting while its queue is full. Bytes count as moving when
// the driver takes more of them or its queue gets shorter, whichever it shows.
int Hand(const WriteTarget& t, std::span<const uint8_t> bytes, size_t& written, Limits& limits) {
  QueueWatch queue(t.port);
  while (!bytes.empty()) {
    const ssize_t n = ::write(t.port, bytes.data(), bytes.size());
    if (n > 0) {
      written += size_t(n);
      bytes = bytes.subspan(size_t(n));
      limits.Moved();
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      if (const int err = Wait(t, true, limits.WaitMs(kLookEvery), limits)) return err;
      queue.Look(limits);
      // The port may take bytes again, but once the time is up, or nothing moved for the
      // whole stall limit, the write is over.
      if (const int err = limits.Ended()) return err;
    } else {
      return n < 0 ? errno : EIO;
    }
  }
  return 0;
}

}  // namespace

PortWriteResult WriteToPort(const WriteTarget& t, std::span<const uint8_t> bytes) {
  PortWriteResult result;
  Limits limits(t, bytes.size());
  const bool dsrFlow = t.dsrFlow && ReadDsr(t).has_value();
  const size_t piece = dsrFlow ? kDsrPiece : bytes.size();
  while (!bytes.empty() && result.error == 0) {
    const auto part = bytes.first(std::min(piece, bytes.size()));
    if (dsrFlow) result.error = WaitForDsr(t, limits);
    if (result.error == 0) result.error = Hand(t, part, result.written, limits);
    // With DSR flow each piece goes out before DSR is looked at again.
    if (result.error == 0 && dsrFlow) result.error = Drain(t, limits);
    bytes = bytes.subspan(part.size());
  }
  if (result.error == 0 && !dsrFlow) result.error = Drain(t, limits);
  // Bytes that went out only after the time was up make a timed-out write all the same.
  if (result.error == 0 && limits.TimeUp()) result.error = ETIMEDOUT;
  return result;
}

}  // namespace lorvane

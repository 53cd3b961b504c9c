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

namespace lorvane {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A piece small enough that DSR dropping stops the output soon after.
constexpr size_t kDsrPiece = 32;
constexpr milliseconds kDsrCheck{5};
constexpr milliseconds kLongestDrainStep{100};

class Deadline {
 public:
  Deadline(milliseconds perByte, size_t bytes, std::function<Clock::time_point()> clock)
      : clock_(clock ? std::move(clock) : [] { return Clock::now(); }),
        limited_(perByte.count() > 0),
        end_(clock_() + perByte * int64_t(bytes)) {}
  // Milliseconds left, -1 for none; 0 once it has passed.
  int Remaining() const {
    if (!limited_) return -1;
    const auto left = std::chrono::ceil<milliseconds>(end_ - clock_()).count();
    return int(std::clamp<int64_t>(left, 0, 1 << 30));
  }
  // A wait of at most `step`, cut to what is left.
  int Step(milliseconds step) const {
    const int left = Remaining();
    return left < 0 ? int(step.count()) : std::min(left, int(step.count()));
  }
  bool Passed() const { return Remaining() == 0; }

 private:
  std::function<Clock::time_point()> clock_;
  bool limited_;
  Clock::time_point end_;
};

std::optional<bool> ReadDsr(const WriteTarget& t) {
  return t.readDsr ? t.readDsr() : DsrRaised(t.port);
}

// Waits until the port takes bytes (`forPort`) or only for `waitMs`. 0 to go on, or the error
// that ends the write.
int Wait(const WriteTarget& t, bool forPort, int waitMs, const Deadline& deadline) {
  std::array<pollfd, 2> fds{{{t.wake, POLLIN, 0}, {forPort ? t.port : -1, POLLOUT, 0}}};
  for (;;) {
    const int n = ::poll(fds.data(), fds.size(), waitMs);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (fds[0].revents != 0) return ECANCELED;
    if (n == 0) return deadline.Passed() ? ETIMEDOUT : 0;
    return 0;  // the port is writable, or in error: the next write() tells which
  }
}

// Waits until the driver's queue has gone out on the line.
int Drain(const WriteTarget& t, const Deadline& deadline) {
  for (;;) {
    const std::optional<int> queued = OutputQueued(t.port);
    if (!queued || *queued <= 0) break;
    // Sleep about as long as the queued bytes take at this rate (10 bits a byte).
    const int64_t expected = t.baudRate > 0 ? int64_t(*queued) * 10000 / t.baudRate : 1;
    const milliseconds step =
        std::clamp(milliseconds{expected}, milliseconds{1}, kLongestDrainStep);
    if (const int err = Wait(t, false, deadline.Step(step), deadline)) return err;
  }
  // What is left sits in the transmitter itself; tcdrain() waits for that.
  while (::tcdrain(t.port) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

int WaitForDsr(const WriteTarget& t, const Deadline& deadline) {
  for (;;) {
    const std::optional<bool> dsr = ReadDsr(t);
    if (!dsr || *dsr) return 0;
    if (const int err = Wait(t, false, deadline.Step(kDsrCheck), deadline)) return err;
  }
}

// Hands `bytes` to the driver, waiting while its queue is full.
int Hand(const WriteTarget& t, std::span<const uint8_t> bytes, size_t& written,
         const Deadline& deadline) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(t.port, bytes.data(), bytes.size());
    if (n > 0) {
      written += size_t(n);
      bytes = bytes.subspan(size_t(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      if (const int err = Wait(t, true, deadline.Remaining(), deadline)) return err;
      // The port may take bytes again, but once the time is up the write is over.
      if (deadline.Passed()) return ETIMEDOUT;
    } else {
      return n < 0 ? errno : EIO;
    }
  }
  return 0;
}

}  // namespace

PortWriteResult WriteToPort(const WriteTarget& t, std::span<const uint8_t> bytes) {
  PortWriteResult result;
  const Deadline deadline(t.timeoutPerByte, bytes.size(), t.clock);
  const bool dsrFlow = t.dsrFlow && ReadDsr(t).has_value();
  const size_t piece = dsrFlow ? kDsrPiece : bytes.size();
  while (!bytes.empty() && result.error == 0) {
    const auto part = bytes.first(std::min(piece, bytes.size()));
    if (dsrFlow) result.error = WaitForDsr(t, deadline);
    if (result.error == 0) result.error = Hand(t, part, result.written, deadline);
    // With DSR flow each piece goes out before DSR is looked at again.
    if (result.error == 0 && dsrFlow) result.error = Drain(t, deadline);
    bytes = bytes.subspan(part.size());
  }
  if (result.error == 0 && !dsrFlow) result.error = Drain(t, deadline);
  // Bytes that went out only after the time was up make a timed-out write all the same.
  if (result.error == 0 && deadline.Passed()) result.error = ETIMEDOUT;
  return result;
}

}  // namespace lorvane

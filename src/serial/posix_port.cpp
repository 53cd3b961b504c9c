// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "serial/posix_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "serial/line_settings.h"
#include "serial/port_writer.h"
#include "serial/serial_link.h"

namespace lorvane {

Result<UniqueFd, std::string> OpenSerialDevice(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  auto fail = [&](int err) -> Result<UniqueFd, std::string> {
    return path + ": " + std::strerror(err);
  };
  if (!fd) return fail(errno);
  if (!::isatty(fd.get())) return fail(ENOTTY);
  // TIOCEXCL refuses later opens by anyone but root; the lock also holds against a second
  // copy of this program running as root.
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return fail(errno == EWOULDBLOCK ? EBUSY : errno);
  if (::ioctl(fd.get(), TIOCEXCL) != 0) return fail(errno);
  return fd;
}

void ReleaseSerialDevice(int fd) {
  ::ioctl(fd, TIOCNXCL);
  ::flock(fd, LOCK_UN);
}

namespace {

// The line's termios settings as they stand; nothing when they cannot be read.
std::optional<termios> CurrentLine(int fd) {
  termios line;
  if (::tcgetattr(fd, &line) != 0) return std::nullopt;
  return line;
}

}  // namespace

bool ConfigureLine(int fd, const ConnectionSettings& settings) {
  const std::optional<termios> current = CurrentLine(fd);
  const auto wanted = current ? TermiosForSettings(*current, settings) : std::nullopt;
  return wanted && ::tcsetattr(fd, TCSANOW, &*wanted) == 0;
}

void SetDtr(int fd, bool raised) {
  const int bits = TIOCM_DTR;
  ::ioctl(fd, raised ? TIOCMBIS : TIOCMBIC, &bits);  // ENOTTY on a pseudo-terminal
}

std::optional<bool> DsrRaised(int fd) {
  int lines = 0;
  if (::ioctl(fd, TIOCMGET, &lines) != 0) return std::nullopt;
  return (lines & TIOCM_DSR) != 0;
}

std::optional<int> OutputQueued(int fd) {
  int queued = 0;
  if (::ioctl(fd, TIOCOUTQ, &queued) != 0) return std::nullopt;
  return queued;
}

std::optional<serial_icounter_struct> ErrorCounters(int fd) {
  serial_icounter_struct counters{};
  if (::ioctl(fd, TIOCGICOUNT, &counters) != 0) return std::nullopt;
  return counters;
}

uint32_t LineErrorFlags(const serial_icounter_struct& before, const serial_icounter_struct& after) {
  struct Bit {
    int serial_icounter_struct::*counter;
    uint32_t flag;
  };
  constexpr Bit kBits[] = {
      {&serial_icounter_struct::buf_overrun, 0x01},  // the input queue overflowed
      {&serial_icounter_struct::overrun, 0x02},      // the UART lost a byte
      {&serial_icounter_struct::parity, 0x04},      {&serial_icounter_struct::frame, 0x08},
      {&serial_icounter_struct::brk, 0x10},
  };
  uint32_t flags = 0;
  for (const Bit& bit : kBits)
    if (after.*bit.counter != before.*bit.counter) flags |= bit.flag;
  return flags;
}

UniqueFd MakeWakeDescriptor() {
  return UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
}

void SignalWakeDescriptor(int fd) {
  const uint64_t one = 1;
  ssize_t n;
  do n = ::write(fd, &one, sizeof one);
  while (n < 0 && errno == EINTR);
}

namespace {

// A tty with its wake-up descriptor: the receive thread and a writer sleep in poll() on both,
// so Wake() ends either wait at once.
class PosixLink : public SerialLink {
 public:
  PosixLink(UniqueFd port, UniqueFd wake, std::chrono::milliseconds timeoutPerByte)
      : port_(std::move(port)),
        wake_(std::move(wake)),
        timeoutPerByte_(timeoutPerByte),
        counters_(ErrorCounters(port_.get())),
        lineFound_(CurrentLine(port_.get())) {}
  ~PosixLink() override {
    // The line as it was found, at once: what waits to go out is not waited for.
    if (lineFound_) ::tcsetattr(port_.get(), TCSANOW, &*lineFound_);
    ReleaseSerialDevice(port_.get());
  }

  bool Configure(const ConnectionSettings& settings) override {
    if (!ConfigureLine(port_.get(), settings)) return false;
    // The writer reads these while the dialogs may change the line.
    baudRate_ = settings.baudRate;
    dsrFlow_ = (settings.flowControl & kFlowDtrDsr) != 0;
    return true;
  }

  void SetDtr(bool raised) override { lorvane::SetDtr(port_.get(), raised); }

  LinkRead Read(std::span<uint8_t> room) override {
    for (;;) {
      std::array<pollfd, 2> fds{{{port_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}}};
      if (::poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        return Lost(0, errno);
      }
      if (fds[1].revents != 0) return {0, true, false, {}};  // the port is closing
      const short events = fds[0].revents;
      if (events == 0) continue;
      if (events & POLLNVAL) return Lost(0, EBADF);
      LinkRead read = Gather(room);
      // An error or hang-up with nothing left to read would wake poll() again at once.
      if (!read.lost && read.count == 0 && (events & (POLLHUP | POLLERR))) return Lost(0, EIO);
      if (read.lost || read.count > 0) return read;
    }
  }

  LinkWrite Write(std::span<const uint8_t> bytes, std::chrono::milliseconds stallLimit) override {
    WriteTarget target;
    target.port = port_.get();
    target.wake = wake_.get();
    target.timeoutPerByte = timeoutPerByte_;
    target.stallLimit = stallLimit;
    target.baudRate = baudRate_;
    target.dsrFlow = dsrFlow_;
    const PortWriteResult result = WriteToPort(target, bytes);
    LinkWrite write;
    write.written = result.written;
    write.stalled = result.error == kWriteStalled;
    if (!write.stalled) write.error = uint32_t(result.error);
    return write;
  }

  void Wake() override { SignalWakeDescriptor(wake_.get()); }

  uint32_t TakeLineErrors() override {
    const auto counters = ErrorCounters(port_.get());
    uint32_t flags = 0;
    if (counters && counters_) flags = LineErrorFlags(*counters_, *counters);
    if (counters) counters_ = counters;
    return flags;
  }

  void PurgeAll() override { ::tcflush(port_.get(), TCIOFLUSH); }
  void DiscardOutput() override { ::tcflush(port_.get(), TCOFLUSH); }
  void PurgeInput() override { ::tcflush(port_.get(), TCIFLUSH); }

 private:
  static LinkRead Lost(size_t count, int error) {
    // A read of 0 (error 0) is the tty hanging up.
    return {count, false, true, error != 0 ? std::strerror(error) : "the device hung up"};
  }

  // Reads what the port holds, until it is empty or `room` is full.
  LinkRead Gather(std::span<uint8_t> room) {
    size_t count = 0;
    while (count < room.size()) {
      const ssize_t n = ::read(port_.get(), room.data() + count, room.size() - count);
      if (n > 0) {
        count += size_t(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN) {
        break;
      } else {
        return Lost(count, n == 0 ? 0 : errno);
      }
    }
    return {count, false, false, {}};
  }

  UniqueFd port_;
  UniqueFd wake_;  // signalled once, when the port closes
  const std::chrono::milliseconds timeoutPerByte_;
  std::atomic<uint32_t> baudRate_{0};
  std::atomic<bool> dsrFlow_{false};
  std::optional<serial_icounter_struct> counters_;  // at the last look, where the driver has them
  const std::optional<termios> lineFound_;          // put back when the port closes
};

}  // namespace

Result<std::unique_ptr<SerialLink>, std::string> SerialLink::Open(
    const std::string& device, std::chrono::milliseconds timeoutPerByte) {
  Result<UniqueFd, std::string> port = OpenSerialDevice(device);
  if (!port.ok()) return port.error();
  UniqueFd wake = MakeWakeDescriptor();
  if (!wake) {
    ReleaseSerialDevice(port.value().get());
    return device + ": no wake-up descriptor";
  }
  return std::unique_ptr<SerialLink>(
      std::make_unique<PosixLink>(std::move(port.value()), std::move(wake), timeoutPerByte));
}

}  // namespace lorvane

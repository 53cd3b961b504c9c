#include "serial/posix_port.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "serial/line_settings.h"

namespace lorvane {

UniqueFd OpenSerialDevice(const std::string& path, std::string& error) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  auto fail = [&](int err) {
    error = path + ": " + std::strerror(err);
    return UniqueFd{};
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

bool ConfigureLine(int fd, const ConnectionSettings& settings) {
  const std::optional<termios> current = CurrentLine(fd);
  const auto wanted = current ? TermiosForSettings(*current, settings) : std::nullopt;
  return wanted && ::tcsetattr(fd, TCSANOW, &*wanted) == 0;
}

std::optional<termios> CurrentLine(int fd) {
  termios line;
  if (::tcgetattr(fd, &line) != 0) return std::nullopt;
  return line;
}

void RestoreLine(int fd, const termios& line) {
  ::tcsetattr(fd, TCSANOW, &line);
}

void SetDtr(int fd, bool raised) {
  const int bits = TIOCM_DTR;
  ::ioctl(fd, raised ? TIOCMBIS : TIOCMBIC, &bits);  // ENOTTY on a pseudo-terminal
}

void PurgeQueues(int fd) {
  ::tcflush(fd, TCIOFLUSH);
}

void DiscardOutput(int fd) {
  ::tcflush(fd, TCOFLUSH);
}

void PurgeInput(int fd) {
  ::tcflush(fd, TCIFLUSH);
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

}  // namespace lorvane

/*
 * Sets up test surroundings with POSIX calls. ScopedSettingsHome swaps two environment variables
 * for its lifetime and puts them back exactly as they were. PtyPrinter opens the master side of a
 * pseudo-terminal, and the program under test opens the slave path as its port. Send writes to the
 * master until all bytes are in or a write fails, and ReceiveUntilQuiet collects what the program
 * wrote until the line goes quiet or a time limit passes. Both do nothing when the master could
 * not be opened.
 */
#include "support/test_env.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

namespace lorvane::app::testing {

// Keeps whether each variable was set apart from its value, since an empty variable and an unset
// one are not the same. dir_ is the first member, so the folder exists before the body uses its
// path.
ScopedSettingsHome::ScopedSettingsHome()
    : oldHome_(qgetenv("XDG_CONFIG_HOME")),
      oldSerialComm_(qgetenv("LORVANE_SERIALCOMM")),
      hadHome_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
      hadSerialComm_(qEnvironmentVariableIsSet("LORVANE_SERIALCOMM")) {
  qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
  // Cleared so that no port mapping from the outer environment reaches the program.
  qunsetenv("LORVANE_SERIALCOMM");
}

// Restores each variable to its earlier value, or unsets it again if it was unset before.
ScopedSettingsHome::~ScopedSettingsHome() {
  if (hadHome_)
    qputenv("XDG_CONFIG_HOME", oldHome_);
  else
    qunsetenv("XDG_CONFIG_HOME");
  if (hadSerialComm_)
    qputenv("LORVANE_SERIALCOMM", oldSerialComm_);
  else
    qunsetenv("LORVANE_SERIALCOMM");
}

PtyPrinter::PtyPrinter() {
  // O_NOCTTY keeps the master from becoming this process's controlling terminal.
  const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128];
  // Any failed step leaves farEnd_ at -1 and devicePath_ empty, which turns Send and
  // ReceiveUntilQuiet into no-ops.
  if (fd < 0 || ::grantpt(fd) != 0 || ::unlockpt(fd) != 0 ||
      ::ptsname_r(fd, name, sizeof name) != 0) {
    if (fd >= 0) ::close(fd);
    return;
  }
  farEnd_ = fd;
  devicePath_ = name;
}

PtyPrinter::~PtyPrinter() {
  if (farEnd_ >= 0) ::close(farEnd_);
}

void PtyPrinter::Send(const std::string& bytes) {
  size_t done = 0;
  while (farEnd_ >= 0 && done < bytes.size()) {
    const ssize_t n = ::write(farEnd_, bytes.data() + done, bytes.size() - done);
    // A write interrupted by a signal is retried; a zero or failed write stops, dropping the rest
    // of the bytes.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::string PtyPrinter::ReceiveUntilQuiet(std::chrono::milliseconds quiet,
                                          std::chrono::milliseconds limit) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (farEnd_ >= 0 && std::chrono::steady_clock::now() < deadline) {
    pollfd p{farEnd_, POLLIN, 0};
    // Waits at most `quiet` for new bytes; a timeout or error ends the read. The deadline is
    // checked only between reads, so the whole call can run past `limit` by up to one quiet
    // period.
    if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0) break;
    char buffer[4096];
    const ssize_t n = ::read(farEnd_, buffer, sizeof buffer);
    // A zero or failed read (for example once the program has closed its end) ends the collection.
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

}  // namespace lorvane::app::testing

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "support/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/test_failure.h"

namespace lorvane::testing_support {

PseudoTerminal::PseudoTerminal() {
  // O_NOCTTY keeps the far end from becoming the test's controlling terminal. O_CLOEXEC keeps it
  // out of spawned programs, so HangUp's close is the last one and the terminal side sees the
  // hang-up.
  const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128];
  if (fd < 0 || ::grantpt(fd) != 0 || ::unlockpt(fd) != 0 ||
      ::ptsname_r(fd, name, sizeof name) != 0) {
    FailCurrentTest(std::string("no pseudo-terminal: ") + std::strerror(errno));
    // On failure farEnd_ stays -1 and devicePath_ stays empty.
    if (fd >= 0) ::close(fd);
    return;
  }
  farEnd_ = fd;
  devicePath_ = name;
}

PseudoTerminal::~PseudoTerminal() {
  HangUp();
}

void PseudoTerminal::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(farEnd_, bytes.data(), bytes.size());
    // A write cut short by a signal is retried. A partial write loops on the rest. A zero or
    // failed write fails the test and leaves the rest unsent.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      FailCurrentTest(std::string("far end write: ") + std::strerror(errno));
      return;
    }
    bytes.remove_prefix(size_t(n));
  }
}

std::string PseudoTerminal::Receive(size_t count, std::chrono::milliseconds limit) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (got.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{farEnd_, POLLIN, 0};
    // Each poll waits only for the time left. A timeout or poll error goes round again, where the
    // deadline check ends the loop.
    if (::poll(&p, 1, int(left.count())) <= 0) continue;
    char buffer[4096];
    // The read is capped at the bytes still wanted, so nothing beyond `count` is consumed. For
    // example, with count 10 and 6 already in, at most 4 are read and the rest stays for a later
    // call.
    const ssize_t n = ::read(farEnd_, buffer, std::min(sizeof buffer, count - got.size()));
    if (n <= 0) break;  // EIO: the terminal side is closed
    got.append(buffer, size_t(n));
  }
  return got;
}

std::string PseudoTerminal::ReceiveUntilQuiet(std::chrono::milliseconds quiet,
                                              std::chrono::milliseconds limit) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{farEnd_, POLLIN, 0};
    // The quiet window starts again after each read. The limit is checked only between reads, so
    // the whole call can run up to one quiet window past it.
    if (::poll(&p, 1, int(quiet.count())) <= 0) return got;
    char buffer[4096];
    const ssize_t n = ::read(farEnd_, buffer, sizeof buffer);
    if (n <= 0) return got;
    got.append(buffer, size_t(n));
  }
  return got;
}

void PseudoTerminal::HangUp() {
  if (farEnd_ >= 0) ::close(farEnd_);
  // Setting -1 makes a second HangUp, such as the destructor's after an explicit one, do nothing.
  farEnd_ = -1;
}

}  // namespace lorvane::testing_support

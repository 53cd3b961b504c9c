// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "sim/pty_endpoint.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "serial/line_settings.h"

namespace lorvane::sim {

namespace {

std::string Reason(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

constexpr std::string_view kPseudoTerminals = "/dev/pts/";

// Where the symbolic link `path` points; nothing when it is no link.
std::optional<std::string> LinkTargetOf(const std::string& path) {
  std::vector<char> buffer(4096);
  const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size() - 1);
  if (n < 0) return std::nullopt;
  return std::string(buffer.data(), static_cast<size_t>(n));
}

// Sets the device side raw (no echo, no line editing, no CR/LF translation). The settings
// stay with the pseudo-terminal after this descriptor closes.
std::string SetRaw(const std::string& devicePath) {
  const int device = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (device < 0) return Reason("open the device side");
  termios tio{};
  std::string error;
  if (::tcgetattr(device, &tio) != 0) {
    error = Reason("tcgetattr");
  } else {
    ::cfmakeraw(&tio);
    if (::tcsetattr(device, TCSANOW, &tio) != 0) error = Reason("tcsetattr");
  }
  ::close(device);
  return error;
}

}  // namespace

PtyEndpoint::PtyEndpoint() {
  const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error_ = Reason("posix_openpt");
    return;
  }
  if (::grantpt(fd) != 0 || ::unlockpt(fd) != 0) {
    error_ = Reason("unlock the pseudo-terminal");
    ::close(fd);
    return;
  }
  std::vector<char> name(256);
  if (::ptsname_r(fd, name.data(), name.size()) != 0) {
    error_ = Reason("ptsname");
    ::close(fd);
    return;
  }
  std::string path(name.data());
  if (std::string raw = SetRaw(path); !raw.empty()) {
    error_ = raw;
    ::close(fd);
    return;
  }
  fd_ = fd;
  devicePath_ = std::move(path);
}

PtyEndpoint::~PtyEndpoint() {
  HangUp();
}

void PtyEndpoint::HangUp() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string PtyEndpoint::HoldWithXoff() {
  const int device = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (device < 0) return Reason("open the device side");
  termios tio{};
  std::string error;
  if (::tcgetattr(device, &tio) != 0) error = Reason("tcgetattr");
  tio.c_iflag |= IXON;  // so the device side acts on the XOFF
  if (error.empty() && ::tcsetattr(device, TCSANOW, &tio) != 0) error = Reason("tcsetattr");
  if (error.empty() && !WriteAll(&kXoffChar, 1)) error = error_;
  // The device side takes the XOFF a moment later (within a second); it then refuses to write.
  bool held = false;
  for (int tries = 0; error.empty() && !held && tries < 1000; ++tries) {
    pollfd writable{device, POLLOUT, 0};
    held = ::poll(&writable, 1, 0) == 0;
    if (!held) ::usleep(1000);
  }
  if (error.empty() && !held) error = "the device side did not stop on XOFF";
  ::close(device);
  return error;
}

bool PtyEndpoint::WriteAll(const void* bytes, size_t size) {
  const auto* p = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = Reason("write to the line");
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string MakeDeviceLink(const std::string& linkPath, const std::string& target) {
  struct stat st {};
  if (::lstat(linkPath.c_str(), &st) != 0) {
    if (errno != ENOENT) return Reason("look at the path");
    // symlink() never replaces anything: a file that appears meanwhile is safe too.
    return ::symlink(target.c_str(), linkPath.c_str()) == 0 ? "" : Reason("symlink");
  }
  const std::optional<std::string> old =
      S_ISLNK(st.st_mode) ? LinkTargetOf(linkPath) : std::nullopt;
  if (!old || !old->starts_with(kPseudoTerminals))
    return "it is taken (not a link to a pseudo-terminal that an earlier run left); left as it is";
  // A new link under a name of our own, renamed over the old one: the path never points
  // nowhere, and nothing but our own link is ever replaced or removed.
  const std::string temporary = linkPath + ".new-" + std::to_string(::getpid());
  if (::symlink(target.c_str(), temporary.c_str()) != 0) return Reason("symlink");
  if (::rename(temporary.c_str(), linkPath.c_str()) != 0) {
    const std::string error = Reason("rename the link");
    ::unlink(temporary.c_str());
    return error;
  }
  return "";
}

void RemoveDeviceLink(const std::string& linkPath, const std::string& target) {
  if (LinkTargetOf(linkPath) == target) ::unlink(linkPath.c_str());
}

}  // namespace lorvane::sim

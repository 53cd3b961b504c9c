/*
 * Writes a file whole. It creates a hidden temporary file in the target's folder, writes and syncs
 * it, then renames it over the target, so the target is either left as it was or fully replaced.
 * Any failure after the temporary file exists unlinks it and returns a reason built from the
 * system's error text.
 */
#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace lorvane::cli {

namespace {

// The reason is built from errno, so this must run before any later call can change it.
std::string SystemError(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// This loops over short writes and retries on EINTR. A write of zero bytes returns false instead
// of looping forever.
bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(size_t(n));
  }
  return true;
}

}  // namespace

std::optional<std::string> WriteFileWhole(const std::string& path, std::span<const uint8_t> bytes) {
  const std::filesystem::path target(path);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  // For example, "out/logo.pcx" becomes "out/.logo.pcx.XXXXXX". mkstemp replaces the X's inside
  // `temp` itself.
  std::string hiddenName(1, '.');
  hiddenName.append(target.filename().string()).append(".XXXXXX");
  std::string temp = (folder / hiddenName).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return SystemError("cannot create a file in", folder.string());
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // The errno of a failed write or fsync is saved before umask, fchmod and close can overwrite it.
  const int savedErrno = errno;
  // mkstemp makes the file 0600; an output file gets the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  if (::close(fd) != 0 || !written) {
    // When the writing succeeded, close failed, and its errno is reported. Otherwise the saved
    // errno is reported.
    errno = written ? errno : savedErrno;
    std::string reason = SystemError("cannot write", path);
    ::unlink(temp.c_str());
    return reason;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    std::string reason = SystemError("cannot replace", path);
    ::unlink(temp.c_str());
    return reason;
  }
  return std::nullopt;
}

}  // namespace lorvane::cli

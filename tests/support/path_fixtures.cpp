// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "support/path_fixtures.h"

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/test_failure.h"

namespace lorvane::testing_support {

FifoWithReader::FifoWithReader(const std::string& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) {
    FailCurrentTest("mkfifo " + path + ": " + std::strerror(errno));
    return;
  }
  // The reading end is held open, non-blocking: a blocking open waits for a writer, and while a
  // reader is open, a writer's open for writing does not have to wait.
  reader_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (reader_ < 0)
    FailCurrentTest("open the FIFO's reading end: " + std::string(std::strerror(errno)));
}

FifoWithReader::~FifoWithReader() {
  if (reader_ >= 0) ::close(reader_);
}

std::string FifoWithReader::Drain() {
  std::string got;
  char chunk[4096];
  // Reads until read returns 0 or -1. On a non-blocking FIFO that is empty but still has a writer,
  // read gives -1 (EAGAIN), so Drain returns what is buffered now instead of waiting; when reader_
  // is negative it returns an empty string.
  for (ssize_t n; reader_ >= 0 && (n = ::read(reader_, chunk, sizeof chunk)) > 0;)
    got.append(chunk, static_cast<size_t>(n));
  return got;
}

bool MakeNullDevice(const std::string& path) {
  // Making a character device usually takes privilege; a failure returns false so the caller can
  // do without the device.
  if (::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) return false;
  // A node on a file system mounted nodev cannot be opened: no use as a device.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    ::unlink(path.c_str());
    return false;
  }
  ::close(fd);
  return true;
}

void MakeLink(const std::string& target, const std::string& path) {
  if (::symlink(target.c_str(), path.c_str()) != 0)
    FailCurrentTest("symlink " + path + ": " + std::strerror(errno));
}

struct stat LinkStat(const std::string& path) {
  struct stat st {};
  // When lstat fails, the result is all zeros, so st_mode matches no file type.
  if (::lstat(path.c_str(), &st) != 0) st = {};
  return st;
}

std::string LinkTarget(const std::string& path) {
  char target[4096];
  // readlink adds no terminator, so the string is built from the returned length; a failure (-1)
  // gives an empty string.
  const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

}  // namespace lorvane::testing_support

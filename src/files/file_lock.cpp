// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace lorvane {

namespace {

constexpr int kMostReplacementsWaited = 100;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::optional<FileLock> FileLock::Take(const std::string& path) {
  for (int attempt = 0; attempt < kMostReplacementsWaited; ++attempt) {
    // Non-blocking open: a FIFO put in the file's place must not hold us here.
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    struct stat held {};
    if (!fd || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) return std::nullopt;
    int locked;
    while ((locked = ::flock(fd.get(), LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) return std::nullopt;
    // Whoever held it before may have saved a new file in its place meanwhile.
    struct stat now {};
    if (::stat(path.c_str(), &now) == 0 && SameFile(held, now)) return FileLock(std::move(fd));
  }
  return std::nullopt;
}

}  // namespace lorvane

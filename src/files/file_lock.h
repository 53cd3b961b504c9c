// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// An advisory lock on a small file that the program reads, changes and saves whole (the
// port-number file), so that two programs doing that at once take turns and neither loses
// what the other saved. Every program that changes the file takes the lock first, reads the
// file only once it holds it, and keeps it until its save is done. A save replaces the file
// (a new inode), so a program that waited on the old one sees that and locks the new one.

#include <optional>
#include <string>

#include "files/unique_fd.h"

namespace lorvane {

class FileLock {
 public:
  // Waits for and takes the lock of the file `path` names (symbolic links followed),
  // creating it empty with mode 0600 when it is not there yet. Nothing when it cannot be
  // opened for writing or is no regular file: then it must not be saved either.
  static std::optional<FileLock> Take(const std::string& path);

  FileLock(FileLock&&) = default;
  FileLock& operator=(FileLock&&) = default;
  // Closing the descriptor releases the lock.
  ~FileLock() = default;

 private:
  explicit FileLock(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;
};

}  // namespace lorvane

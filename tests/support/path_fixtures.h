// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Odd things to find at a path, made in a test: a FIFO with a reader that collects what is
// written into it, a device node, a symbolic link, and the file type and mode a path has.

#include <sys/stat.h>

#include <string>

namespace lorvane::testing_support {

// A FIFO at `path` with this end open for reading (without blocking), so a writer's open
// goes through at once. Fails the current test when the FIFO cannot be made.
class FifoWithReader {
 public:
  explicit FifoWithReader(const std::string& path);
  ~FifoWithReader();
  FifoWithReader(const FifoWithReader&) = delete;
  FifoWithReader& operator=(const FifoWithReader&) = delete;

  // Everything written into the FIFO so far.
  std::string Drain();

 private:
  int reader_ = -1;
};

// A character device like /dev/null at `path`. False when this process may not make one
// (not root, or a file system mounted nodev): the caller skips.
bool MakeNullDevice(const std::string& path);

// A symbolic link at `path` pointing to `target`. Fails the current test when it cannot be made.
void MakeLink(const std::string& target, const std::string& path);

// lstat of `path` (st_mode 0 when there is nothing there).
struct stat LinkStat(const std::string& path);

// The target of the symbolic link `path`; empty when it is not a link.
std::string LinkTarget(const std::string& path);

}  // namespace lorvane::testing_support

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "support/small_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "support/child_process.h"

namespace lorvane::testing_support {

namespace {

bool WriteText(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
  ::close(fd);
  return written;
}

// Root in a new user namespace, mapped to the user we were: enough to mount a tmpfs there.
bool BecomeRootOfOwnNamespace() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 &&
         WriteText("/proc/self/setgroups", "deny") &&
         WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

}  // namespace

bool MountSmallDisk(const std::string& at, size_t bytes) {
  const bool ownNamespace = ::geteuid() == 0 ? ::unshare(CLONE_NEWNS) == 0
                                             : BecomeRootOfOwnNamespace();
  if (!ownNamespace) return false;
  // Nothing mounted here may reach the mounts of the rest of the machine.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  return ::mount("lorvane-test", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

bool SmallDisksCanBeMounted() {
  std::string folder = (std::filesystem::temp_directory_path() / "lorvane-disk-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return false;
  const ChildEnd end = RunInChild([&] { return MountSmallDisk(folder, 4096) ? 0 : 1; });
  ::rmdir(folder.c_str());
  return end.exitStatus == 0;
}

bool FillDisk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::vector<char> block(4096, 'f');
  ssize_t n;
  while ((n = ::write(fd, block.data(), block.size())) > 0) {
  }
  // The last pages may take single bytes still.
  while (n < 0 && errno == ENOSPC && (n = ::write(fd, block.data(), 1)) > 0) {
  }
  const bool full = n < 0 && errno == ENOSPC;
  ::close(fd);
  return full;
}

}  // namespace lorvane::testing_support

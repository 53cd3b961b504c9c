// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// A small disk of its own for a test that must fill one: a tmpfs mounted in a child
// process's own mount namespace, so only that child sees it and nothing else fills up.
// Root may do this; another user may where the kernel lets users make user namespaces.

#include <cstddef>
#include <string>

namespace lorvane::testing_support {

// True when a child process here can mount one (tried in a child).
bool SmallDisksCanBeMounted();

// In a child process only (see child_process.h): gives the process a mount namespace of
// its own (and a user namespace when not root) and mounts a tmpfs of `bytes` on the
// existing folder `at`. False when it cannot.
bool MountSmallDisk(const std::string& at, size_t bytes);

// Fills the disk that holds `path` to its last byte with a new file at `path`. False when
// the disk would not fill (no "No space left on device" came).
bool FillDisk(const std::string& path);

}  // namespace lorvane::testing_support

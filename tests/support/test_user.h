// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// An ordinary user for the cases that root would pass by its rights alone (a file that is
// read-only to its user, a folder the user may not write, someone else's file). When the
// tests run as root, as CI runs them, such a case runs in a child process that has become
// a made-up user who owns nothing and belongs to no group but its own; otherwise the user
// who runs the tests is that ordinary user already.

#include <cstdint>
#include <string>

namespace lorvane::testing_support {

// Plain numbers, the width of uid_t and gid_t: this header is also seen by test programs
// built for systems without those types.
struct TestUser {
  uint32_t uid;
  uint32_t gid;
};

// The ordinary user: uid and gid 4321 under root, else the user running the tests.
TestUser OrdinaryUser();
// Another user again, who owns what the ordinary user does not: only root can give files
// to them, so cases that need one skip unless RunningAsRoot().
TestUser SomeoneElse();
bool RunningAsRoot();

// Gives `path` to `user` (its group too); fails the current test when root cannot. A no-op
// when not root: the files are then the running user's own already.
void GiveTo(const std::string& path, const TestUser& user);

// Makes this process `user` for good, supplementary groups dropped; only in a child. False
// when it cannot. Only async-signal-safe calls: it may run between fork and exec.
bool BecomeUser(const TestUser& user);

}  // namespace lorvane::testing_support

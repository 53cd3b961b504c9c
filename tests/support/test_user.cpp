// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "support/test_user.h"

#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/test_failure.h"

namespace lorvane::testing_support {

bool RunningAsRoot() {
  return ::geteuid() == 0;
}

TestUser OrdinaryUser() {
  // Under root, fixed made-up ids; SomeoneElse uses 4322 so it never equals them.
  if (RunningAsRoot()) return {4321, 4321};
  return {::geteuid(), ::getegid()};
}

TestUser SomeoneElse() {
  return {4322, 4322};
}

void GiveTo(const std::string& path, const TestUser& user) {
  if (!RunningAsRoot()) return;
  // lchown changes a symbolic link itself, not what it points to.
  if (::lchown(path.c_str(), user.uid, user.gid) != 0)
    FailCurrentTest("chown " + path + ": " + std::strerror(errno));
}

bool BecomeUser(const TestUser& user) {
  if (::geteuid() == user.uid && ::getegid() == user.gid) return true;
  // Groups are dropped and set before the uid, because once the process stops being root it can no
  // longer change its groups.
  return ::setgroups(0, nullptr) == 0 && ::setresgid(user.gid, user.gid, user.gid) == 0 &&
         ::setresuid(user.uid, user.uid, user.uid) == 0;
}

}  // namespace lorvane::testing_support

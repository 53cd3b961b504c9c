// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// A piece of a test run in a child process: for what must end the process (a signal, a
// kill) or what would otherwise block the test for good (an open that waits on a FIFO).

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace lorvane::testing_support {

struct ChildEnd {
  int exitStatus = -1;  // what `body` returned; -1 when a signal ended the child
  int signal = 0;       // the signal that ended it (SIGALRM: it was still going at the deadline)
};

// Forks, runs `body` in the child under a SIGALRM deadline and waits for it.
ChildEnd RunInChild(const std::function<int()>& body,
                    std::chrono::seconds deadline = std::chrono::seconds(20));

// Runs `body` in a child process as RunInChild does and returns the short text it returned
// (less than a pipe holds, 64 KiB), passed back through a pipe: how a child that sees what
// the test cannot (its own mounts, another user's rights) reports. Nothing when the child
// did not end by returning.
std::optional<std::string> TextFromChild(const std::function<std::string()>& body,
                                         std::chrono::seconds deadline = std::chrono::seconds(20));

}  // namespace lorvane::testing_support

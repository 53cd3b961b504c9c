// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// lorvane-cli run as a program from a test's scratch folder.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/image_fixtures.h"
#include "support/test_user.h"

namespace lorvane::testing_support {

struct CliOutcome {
  int status = -1;  // the exit status; -1 when it did not exit normally
  int signal = 0;   // the signal that ended it, when one did
  std::string out, err;
};

// AddressSanitizer reserves terabytes of address space at start, so a cap on it cannot be
// used where it is built in (the tests and the command-line tool are built alike).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// What the child runs under.
struct CliConditions {
  // A cap on its address space (RLIMIT_AS), to show what it does when memory runs out.
  std::optional<uint64_t> addressSpace;
  // SIGALRM ends a run that is still going after this long: a hang shows as signal 14.
  std::chrono::seconds deadline{60};
  // Standard output is a pipe that nobody reads (as with `| head -n1` after head is gone).
  bool closedStdout = false;
  // The user it runs as (it must be allowed into the scratch folder); else the test's own.
  std::optional<TestUser> user;

  CliConditions& CapAddressSpace(uint64_t bytes) {
    addressSpace = bytes;
    return *this;
  }
  CliConditions& Deadline(std::chrono::seconds limit) {
    deadline = limit;
    return *this;
  }
  CliConditions& CloseStdout() {
    closedStdout = true;
    return *this;
  }
  CliConditions& RunAs(const TestUser& who) {
    user = who;
    return *this;
  }
};

// Runs lorvane-cli with `args` in folder `dir` (relative names are taken from there), with
// nothing on standard input; returns how it ended and what it wrote to each stream.
CliOutcome RunCliIn(const ScratchDir& dir, const std::vector<std::string>& args,
                    const CliConditions& conditions = {});

}  // namespace lorvane::testing_support

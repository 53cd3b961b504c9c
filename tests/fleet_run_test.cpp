// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// Stopping a job on several ports: Ctrl+C asks every port's job to stop where it stands, and
// a second Ctrl+C ends the program at once, even while a job cannot stop. Run in a child
// process, since the program is meant to end.

#include "cli/fleet_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "support/child_process.h"
#include "support/config_home.h"

namespace lorvane::cli {
namespace {

using namespace std::chrono_literals;
using testing_support::ChildEnd;
using testing_support::RunInChild;
using testing_support::ScopedConfigHome;

TEST(FleetStop, ASecondCtrlCEndsTheProgramAtOnce) {
  ScopedConfigHome config;
  const ChildEnd end = RunInChild(
      [] {
        std::FILE* nowhere = std::fopen("/dev/null", "w");
        FleetConsole console(nowhere, nowhere, false);
        const std::vector<PortTarget> targets{{std::nullopt, "/dev/null", "printer", {}}};
        RunOnEveryPort(targets, console, [](PortWork& work) {
          ::kill(::getpid(), SIGINT);
          while (!work.stop) std::this_thread::sleep_for(1ms);
          ::kill(::getpid(), SIGINT);
          for (;;) ::pause();  // a job that cannot stop (a close the driver holds up, say)
          return PortReport{};
        });
        return 0;
      },
      10s);
  EXPECT_EQ(end.signal, SIGINT) << (end.signal == SIGALRM ? "still running at the deadline"
                                                          : "it did not end by the signal");
}

}  // namespace
}  // namespace lorvane::cli

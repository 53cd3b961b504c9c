// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// lorvane-cli ports, run as a program.

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <regex>
#include <sstream>

#include "support/config_home.h"
#include "support/pty.h"

namespace lorvane {
namespace {

using testing_support::PseudoTerminal;
using testing_support::ScopedConfigHome;

struct CliRun {
  int status = -1;
  std::string out;
};

// Runs lorvane-cli with `args`; `redirect` picks which stream comes back (stdout by default).
CliRun RunCli(const std::string& args, const std::string& redirect = "2>/dev/null") {
  CliRun run;
  // The CLI path is single-quoted so the shell keeps a path with spaces whole, and `redirect`
  // comes last so it applies to the CLI; redirections apply left to right, so "2>&1 >/dev/null"
  // sends stderr into the pipe and throws stdout away.
  const std::string command = std::string("'") + LORVANE_CLI_PATH + "' " + args + " " + redirect;
  FILE* pipe = ::popen(command.c_str(), "r");
  // When the shell cannot be started, the run keeps status -1 and empty output.
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = ::pclose(pipe);
  // WEXITSTATUS only means something after a normal exit; a child ended by a signal is reported as
  // -1, which no test expects.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(PortsCommand, ListsThePortsOneALineWithThoseOfTheEnvironment) {
  ScopedConfigHome home;
  PseudoTerminal printer;
  ::setenv("LORVANE_SERIALCOMM", ("COM42=" + printer.devicePath()).c_str(), 1);
  const CliRun run = RunCli("ports");
  EXPECT_EQ(run.status, 0);
  // Name and device are separated by exactly two spaces, and each entry ends in a newline.
  EXPECT_NE(run.out.find("COM42  " + printer.devicePath() + "\n"), std::string::npos) << run.out;
  // Whatever this machine has besides: every line is "COMn  device", in number order.
  std::istringstream lines(run.out);
  std::string line;
  int previous = 0;
  // The device must be an absolute path.
  const std::regex form("COM([0-9]+)  /.+");
  while (std::getline(lines, line)) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, form)) << line;
    // Strictly greater rejects a repeated number as well as a wrong order, e.g. COM3 after COM42
    // fails.
    EXPECT_GT(std::stoi(m[1]), previous);
    previous = std::stoi(m[1]);
  }
}

TEST(PortsCommand, RefusesArgumentsAndHasHelp) {
  ScopedConfigHome home;
  // Usage errors go to stderr, so only stderr is kept here.
  const CliRun wrong = RunCli("ports extra", "2>&1 >/dev/null");
  // Status 2 marks a usage error, apart from 0 for success.
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.out.find("unexpected argument 'extra'"), std::string::npos) << wrong.out;
  const CliRun help = RunCli("ports --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: lorvane-cli ports"), std::string::npos);
}

}  // namespace
}  // namespace lorvane

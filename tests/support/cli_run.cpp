// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "support/cli_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace lorvane::testing_support {

namespace {

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void BecomeCli(const ScratchDir& dir, char* const argv[], int stdoutFd,
                            const std::string& errPath, const CliConditions& conditions) {
  // Standard input comes from /dev/null and standard error goes to a file. The dup2 copies on 0, 1
  // and 2 lose O_CLOEXEC and so survive execv, while the originals close. Any failed step ends the
  // child with 127.
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (in < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(stdoutFd, 1) < 0 || ::dup2(err, 2) < 0)
    ::_exit(127);
  // The user is switched before the chdir, so the folder is entered with that user's rights.
  if (conditions.user && !BecomeUser(*conditions.user)) ::_exit(127);
  if (::chdir(dir.dir().c_str()) != 0) ::_exit(127);
  // The address-space cap applies to the command run by execv, as limits carry across exec.
  if (conditions.addressSpace) {
    const rlimit cap{*conditions.addressSpace, *conditions.addressSpace};
    if (::setrlimit(RLIMIT_AS, &cap) != 0) ::_exit(127);
  }
  ::alarm(static_cast<unsigned>(conditions.deadline.count()));
  ::execv(argv[0], argv);
  ::_exit(127);
}

// The file is removed once read, so the next run in the same folder starts without it.
std::string TakeText(const std::string& path) {
  const Bytes bytes = ReadBytes(path);
  std::remove(path.c_str());
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

CliOutcome RunCliIn(const ScratchDir& dir, const std::vector<std::string>& args,
                    const CliConditions& conditions) {
  // `words` owns the strings, so the char pointers in argv stay valid until the fork.
  std::vector<std::string> words{LORVANE_CLI_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const std::string outPath = dir.Path(".stdout"), errPath = dir.Path(".stderr");

  int stdoutFd = -1;
  // With stdout closed, the pipe's read end is shut at once, so the command's first write to
  // stdout fails.
  if (conditions.closedStdout) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return {};
    ::close(ends[0]);  // no reader, ever: the first write meets a broken pipe
    stdoutFd = ends[1];
  } else {
    stdoutFd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  }
  const pid_t pid = ::fork();
  if (pid == 0) BecomeCli(dir, argv.data(), stdoutFd, errPath, conditions);
  ::close(stdoutFd);
  int raw = 0;
  // If fork or waitpid fails, a default outcome is returned.
  if (pid < 0 || ::waitpid(pid, &raw, 0) != pid) return {};
  CliOutcome o;
  // A run ended by a signal reads as status -1.
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  o.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
  // With stdout closed, no .stdout file was made, so there is none to read.
  if (!conditions.closedStdout) o.out = TakeText(outPath);
  o.err = TakeText(errPath);
  return o;
}

}  // namespace lorvane::testing_support

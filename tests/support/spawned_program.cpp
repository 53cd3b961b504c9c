// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "support/spawned_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "support/protocol_fakes.h"

// The test's own environment, handed on unchanged to the spawned program.
extern char** environ;

namespace lorvane::testing_support {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

SpawnedProgram::SpawnedProgram(std::vector<std::string> args, std::string outPath,
                               std::string errPath)
    : out_(std::move(outPath)), err_(std::move(errPath)) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child opens these files before exec, truncated and with mode 0600, as its standard output
  // and error; they are plain files, so Out() and Err() can read them while it runs.
  posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  // argv points into the by-value copy `args`, which outlives the posix_spawn call. args[0] is
  // taken as a path with no PATH search.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // On failure pid_ is -1, so started() is false and the destructor does nothing.
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

SpawnedProgram::~SpawnedProgram() {
  // The child is killed and reaped, so no unreaped child outlives the object.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

int SpawnedProgram::Wait(std::chrono::seconds limit) {
  int status = 0;
  // waitpid with WNOHANG is polled through WaitFor until it reaps this child.
  const bool ended = WaitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
  if (!ended) return -1;
  // Once the child is reaped, the destructor must not signal or wait on that pid again.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void SpawnedProgram::Signal(int signal) {
  ::kill(pid_, signal);
}

std::string SpawnedProgram::Out() const {
  return ReadText(out_);
}

std::string SpawnedProgram::Err() const {
  return ReadText(err_);
}

}  // namespace lorvane::testing_support

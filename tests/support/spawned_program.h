// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// A program started by a test (the emulator, lorvane-cli), running beside it, its standard
// output and error going to files the test reads while it runs. Killed if still running
// when the object goes.

#include <sys/types.h>
#include <chrono>
#include <string>
#include <vector>

namespace lorvane::testing_support {

class SpawnedProgram {
 public:
  // Starts args[0] with the arguments after it.
  SpawnedProgram(std::vector<std::string> args, std::string outPath, std::string errPath);
  ~SpawnedProgram();
  SpawnedProgram(const SpawnedProgram&) = delete;
  SpawnedProgram& operator=(const SpawnedProgram&) = delete;

  bool started() const { return pid_ > 0; }
  // The exit status, or -1 when it did not end within `limit` (it is then killed) or a
  // signal ended it.
  int Wait(std::chrono::seconds limit = std::chrono::seconds(60));
  void Signal(int signal);
  std::string Out() const;
  std::string Err() const;

 private:
  std::string out_, err_;
  pid_t pid_ = -1;
};

// The whole text of a file; empty when it cannot be read.
std::string ReadText(const std::string& path);

}  // namespace lorvane::testing_support

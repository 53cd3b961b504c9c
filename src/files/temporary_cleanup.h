// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Removal of a named temporary file when SIGINT or SIGTERM stops the program while the file
// exists (on Windows: Ctrl+C, Ctrl+Break or the console closing, win32_temporary_cleanup.cpp). While a guard is armed, either signal first removes the file and then takes the
// action it had before, so the program still ends (or carries on) as it would have; a signal
// the program ignores stays ignored. One guard at a time is armed in the process (this
// program's writers never overlap); a guard made while another is armed guards nothing.

#include <string>

namespace lorvane {

class TemporaryFileGuard {
 public:
  explicit TemporaryFileGuard(const std::string& path);
  // Disarms the guard and gives the signals their previous actions back.
  ~TemporaryFileGuard();
  TemporaryFileGuard(const TemporaryFileGuard&) = delete;
  TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

  // From now on a signal leaves the file alone: it is about to take its final name.
  void Disarm();

 private:
  bool owner_ = false;
};

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "files/temporary_cleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace lorvane {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// What the signal handler may touch: plain memory and a flag, nothing that allocates.
std::atomic<bool> guardTaken{false};
volatile sig_atomic_t fileToRemove = 0;
char temporaryPath[PATH_MAX];
struct sigaction previous[kSignalCount];
bool installed[kSignalCount];

void RemoveThenSignalAgain(int signal) {
  if (fileToRemove) {
    fileToRemove = 0;
    ::unlink(temporaryPath);
  }
  for (int i = 0; i < kSignalCount; ++i)
    if (kSignals[i] == signal) ::sigaction(signal, &previous[i], nullptr);
  // Still blocked inside this handler: it arrives, with the old action, once we return.
  ::raise(signal);
}

}  // namespace

TemporaryFileGuard::TemporaryFileGuard(const std::string& path) {
  if (path.size() >= sizeof temporaryPath || guardTaken.exchange(true)) return;
  owner_ = true;
  std::memcpy(temporaryPath, path.c_str(), path.size() + 1);
  fileToRemove = 1;
  struct sigaction removing {};
  removing.sa_handler = RemoveThenSignalAgain;
  sigemptyset(&removing.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) {
    installed[i] = false;
    if (::sigaction(kSignals[i], nullptr, &previous[i]) != 0) continue;
    if (previous[i].sa_handler == SIG_IGN) continue;  // nohup and friends: stays ignored
    installed[i] = ::sigaction(kSignals[i], &removing, nullptr) == 0;
  }
}

TemporaryFileGuard::~TemporaryFileGuard() {
  if (!owner_) return;
  Disarm();
  for (int i = 0; i < kSignalCount; ++i)
    if (installed[i]) ::sigaction(kSignals[i], &previous[i], nullptr);
  guardTaken = false;
}

void TemporaryFileGuard::Disarm() {
  if (owner_) fileToRemove = 0;
}

}  // namespace lorvane

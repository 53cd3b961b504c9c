// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// On Windows, Ctrl+C, Ctrl+Break and the console closing reach a program as console control
// events, on a thread of their own. While a guard is armed its handler removes the file
// (opened so that others may delete it) and passes the event on, so the program still ends
// as it would have.

#include <windows.h>

#include <atomic>
#include <cstring>

#include "files/temporary_cleanup.h"
#include "files/win32_text.h"

namespace lorvane {

namespace {

constexpr size_t kLongestPath = 32768;

// What the handler may touch: plain memory and flags.
std::atomic<bool> guardTaken{false};
std::atomic<bool> fileToRemove{false};
wchar_t temporaryPath[kLongestPath];

BOOL WINAPI RemoveThenPassOn(DWORD) {
  if (fileToRemove.exchange(false)) ::DeleteFileW(temporaryPath);
  return FALSE;  // the next handler, in the end the system's, decides
}

}  // namespace

TemporaryFileGuard::TemporaryFileGuard(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  if (wide.size() >= kLongestPath || guardTaken.exchange(true)) return;
  owner_ = true;
  std::memcpy(temporaryPath, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  fileToRemove = true;
  ::SetConsoleCtrlHandler(RemoveThenPassOn, TRUE);
}

TemporaryFileGuard::~TemporaryFileGuard() {
  if (!owner_) return;
  Disarm();
  ::SetConsoleCtrlHandler(RemoveThenPassOn, FALSE);
  guardTaken = false;
}

void TemporaryFileGuard::Disarm() {
  if (owner_) fileToRemove = false;
}

}  // namespace lorvane

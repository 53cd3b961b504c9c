// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include <windows.h>

#include <atomic>

#include "cli/stop_requests.h"
#include "files/win32_handle.h"

namespace lorvane::cli {

namespace {

// The handler runs on a thread the system starts for it: it only sets an event.
std::atomic<HANDLE> requested{nullptr};

BOOL WINAPI TakeRequest(DWORD event) {
  const HANDLE h = requested.load();
  if (h == nullptr) return FALSE;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      ::SetEvent(h);
      return TRUE;  // handled: the program ends by itself, every port closed
    default:
      return FALSE;
  }
}

}  // namespace

struct StopRequests::State {
  UniqueHandle request{::CreateEventW(nullptr, FALSE, FALSE, nullptr)};  // auto-reset
  UniqueHandle notified{::CreateEventW(nullptr, FALSE, FALSE, nullptr)};
};

StopRequests::StopRequests() : state_(std::make_unique<State>()) {
  requested = state_->request.get();
  ::SetConsoleCtrlHandler(TakeRequest, TRUE);
}

StopRequests::~StopRequests() {
  ::SetConsoleCtrlHandler(TakeRequest, FALSE);
  requested = nullptr;
}

bool StopRequests::Wait() {
  const HANDLE waits[2] = {state_->request.get(), state_->notified.get()};
  return ::WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0;
}

void StopRequests::Notify() {
  ::SetEvent(state_->notified.get());
}

void StopRequests::EndAtOnce() {
  // What the console's own handler does on Ctrl+C, without waiting for the port threads.
  ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace lorvane::cli

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Requests to stop, taken in while a job on several ports runs instead of ending the program:
// SIGINT and SIGTERM on POSIX systems (posix_stop_requests.cpp, read from a signalfd), Ctrl+C,
// Ctrl+Break and the console closing on Windows (win32_stop_requests.cpp, a console control
// handler). Once the object is gone they act as before. One object at a time. A signal the
// program was started with ignored (nohup, `&` in a script) stays ignored.

#include <memory>

namespace lorvane::cli {

class StopRequests {
 public:
  // Set up before the port threads start: on POSIX systems they inherit the blocked signals,
  // so no handler ever runs on them.
  StopRequests();
  // Requests that came meanwhile are taken: they did their work as a stop.
  ~StopRequests();
  StopRequests(const StopRequests&) = delete;
  StopRequests& operator=(const StopRequests&) = delete;

  // Sleeps until Notify() was called or a request came. True when a request came (it is
  // taken); false after a Notify().
  bool Wait();

  // Wakes Wait(). Any thread.
  void Notify();

  // Ends the program at once, as the last request taken would have without this object (the
  // signal's default action; on Windows the console's own Ctrl+C exit): for a second request
  // while a stop is held up.
  [[noreturn]] void EndAtOnce();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace lorvane::cli

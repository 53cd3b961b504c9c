// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The command-line tool's stand-in for a window's event loop. The thread that builds it plays
// the user-interface thread: it runs the ticks of the response timers and the calls that
// other threads queue to it (a receive thread stopping timer 3), one at a time, in order.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "terminal/front_end.h"

namespace lorvane::cli {

class CliEventLoop : public ResponseTimers {
 public:
  using Clock = std::chrono::steady_clock;

  CliEventLoop();

  // Where ticks go: called on the loop's thread with the timer id.
  void SetTickHandler(std::function<void(int)> onTick) { onTick_ = std::move(onTick); }

  // ResponseTimers. A timer ticks every `period` from its start until stopped.
  void StartTimer(int id, std::chrono::milliseconds period) override;
  void StopTimer(int id) override;

  // Queues `task` to the loop's thread. Any thread; returns at once.
  void Post(std::function<void()> task);

  // Runs ticks and queued calls on the calling thread (the loop's) until `done` holds; `done`
  // is looked at after every event and at least every `check`.
  void RunUntil(const std::function<bool()>& done,
                std::chrono::milliseconds check = std::chrono::milliseconds(20));

 private:
  struct Timer {
    std::chrono::milliseconds period;
    Clock::time_point due;
  };

  bool OnLoopThread() const { return std::this_thread::get_id() == loopThread_; }
  void FireDueTimers();

  const std::thread::id loopThread_;
  std::function<void(int)> onTick_;
  std::map<int, Timer> timers_;  // loop thread only

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace lorvane::cli

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "cli/cli_event_loop.h"

#include <algorithm>
#include <vector>

namespace lorvane::cli {

// The thread that builds the loop becomes its loop thread; StartTimer and StopTimer compare the
// caller against it to decide whether to act at once or post.
CliEventLoop::CliEventLoop() : loopThread_(std::this_thread::get_id()) {}

void CliEventLoop::StartTimer(int id, std::chrono::milliseconds period) {
  if (!OnLoopThread()) {
    // From another thread the change is queued, so `timers_` is only touched on the loop thread;
    // the posted call comes back through here on that thread and takes the direct path.
    Post([this, id, period] { StartTimer(id, period); });
    return;
  }
  // Starting an id that already runs replaces it, so its first tick is a full period from now: 500
  // ms started at t is first due at t+500ms.
  timers_[id] = {period, Clock::now() + period};
}

void CliEventLoop::StopTimer(int id) {
  if (!OnLoopThread()) {
    Post([this, id] { StopTimer(id); });
    return;
  }
  timers_.erase(id);
}

void CliEventLoop::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  // Wakes a RunUntil wait so the task runs without waiting out the timer or `check` deadline.
  wake_.notify_one();
}

void CliEventLoop::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds check) {
  while (!done()) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      Clock::time_point wakeAt = Clock::now() + check;
      // The wait ends at the earliest timer due time or after `check`: with check 20 ms and a
      // timer due in 5 ms, it wakes in 5 ms.
      for (const auto& [id, timer] : timers_) wakeAt = std::min(wakeAt, timer.due);
      wake_.wait_until(lock, wakeAt, [this] { return !tasks_.empty(); });
      if (!tasks_.empty()) {
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
    }
    // A pass runs one task or fires timers, never both; due timers fire on the next pass that
    // finds the queue empty.
    if (task) {
      task();
    } else {
      FireDueTimers();
    }
  }
}

// Ticks every timer that is due, in id order; a tick may stop or start timers.
void CliEventLoop::FireDueTimers() {
  const Clock::time_point now = Clock::now();
  // Ids are gathered first because a tick may start or stop timers and change the map during the
  // walk.
  std::vector<int> due;
  for (const auto& [id, timer] : timers_) {
    if (timer.due <= now) due.push_back(id);
  }
  for (const int id : due) {
    const auto it = timers_.find(id);
    // Skips a timer that an earlier tick in this pass stopped or restarted.
    if (it == timers_.end() || it->second.due > now) continue;
    // Adding the period to the old due time keeps the schedule: period 100 ms due at 1000 and
    // fired at 1250 becomes due at 1100, still past, so it ticks again on the next pass.
    it->second.due += it->second.period;  // keeps the period, like a window's timer
    if (onTick_) onTick_(id);
  }
}

}  // namespace lorvane::cli

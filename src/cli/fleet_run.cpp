// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "cli/fleet_run.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "cli/stop_requests.h"
#include "files/printable_name.h"

namespace lorvane::cli {
namespace {

using Clock = std::chrono::steady_clock;

// One port's place: its thread, its stop flag, and its session while the station lives, so
// a stop can end a write the port's own thread is blocked in.
struct PortSlot {
  std::thread thread;
  std::atomic<bool> stop{false};
  std::mutex sessionMutex;
  PortSession* session = nullptr;
  PortReport report;

  void Stop() {
    stop = true;
    std::lock_guard lock(sessionMutex);
    if (session != nullptr) session->Interrupt();
  }
  void Expose(PortSession* open) {
    std::lock_guard lock(sessionMutex);
    session = open;
  }
};

// The body of a port's thread.
void RunPort(PortSlot& slot, const PortTarget& target, size_t row, FleetConsole& console,
             const PortJob& job) {
  const Clock::time_point start = Clock::now();
  PortFrontEnd front(console, row, target.name());
  {
    CliEventLoop loop;  // built here: this thread is its user-interface thread
    LogoStation station({front, loop, front, front});
    ApplyPortTarget(target, station.port());
    slot.Expose(&station.port());
    PortWork work{station, loop, front, slot.stop};
    slot.report = job(work);
    slot.Expose(nullptr);
  }  // the station closes its port and joins its threads here
  front.FlushLine();
  slot.report.name = target.name();
  slot.report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
}

// Sleeps until a port finishes or a stop request comes; stops every port on a request, and
// ends the program at once on a second one (a stop that something holds up).
void WaitForPorts(std::vector<std::unique_ptr<PortSlot>>& slots, std::atomic<size_t>& running,
                  StopRequests& stops, FleetConsole& console) {
  bool stopping = false;
  while (running > 0) {
    if (!stops.Wait()) continue;
    if (stopping) {
      console.ErrLine("lorvane-cli: stopped at once");
      stops.EndAtOnce();
    }
    stopping = true;
    console.ErrLine("lorvane-cli: stopping; every port is being closed (Ctrl+C again: at once)");
    for (auto& slot : slots) slot->Stop();
  }
}

}  // namespace

std::vector<PortReport> RunOnEveryPort(const std::vector<PortTarget>& targets,
                                       FleetConsole& console, const PortJob& job) {
  StopRequests stops;
  std::vector<std::unique_ptr<PortSlot>> slots;
  std::atomic<size_t> running{0};
  for (size_t i = 0; i < targets.size(); ++i) {
    PortSlot& slot = *slots.emplace_back(std::make_unique<PortSlot>());
    slot.report.name = targets[i].name();
    ++running;
    try {
      slot.thread = std::thread([&, i] {
        RunPort(slot, targets[i], i, console, job);
        --running;
        stops.Notify();
      });
    } catch (const std::system_error& e) {
      --running;
      slot.report.result = PortResult::kFailedToOpen;
      console.ErrLine("[" + PrintableName(targets[i].name()) +
                      "] lorvane-cli: no thread: " + e.what());
    }
  }
  WaitForPorts(slots, running, stops, console);
  std::vector<PortReport> reports;
  for (auto& slot : slots) {
    if (slot->thread.joinable()) slot->thread.join();
    reports.push_back(slot->report);
  }
  return reports;
}

}  // namespace lorvane::cli

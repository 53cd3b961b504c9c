// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// One job on several ports at once, in one process. Every port gets a thread of its own,
// and on it its own event loop (its response timers tick there), its own front end and its
// own logo station with its own port session, receive thread and download worker: each port
// runs under the timing rules of a single run, and nothing one port does waits for another.
//
// Ctrl+C and SIGTERM, while the job runs, stop every port: a write under way ends at once,
// each job ends where it stands, each port is closed and every thread joined before this
// returns, so the report still says how far each port came.

#include <atomic>
#include <functional>
#include <vector>

#include "cli/cli_event_loop.h"
#include "cli/fleet_console.h"
#include "cli/fleet_summary.h"
#include "cli/port_argument.h"
#include "cli/port_front_end.h"
#include "protocol/logo_station.h"

namespace lorvane::cli {

// What the job on one port works with, all on that port's thread. The station is already
// pointed at the port, which is still closed.
struct PortWork {
  LogoStation& station;
  CliEventLoop& loop;
  PortFrontEnd& front;
  const std::atomic<bool>& stop;  // set on Ctrl+C or SIGTERM; the job ends when it sees it
};

// Runs the job of one port; fills in the result, how far it came, logos and bytes.
using PortJob = std::function<PortReport(PortWork& work)>;

// Runs `job` on every target at once and returns their reports in the order of `targets`,
// each with its port's name and seconds. SIGINT and SIGTERM (on Windows Ctrl+C, Ctrl+Break
// and the console closing) are taken as a stop while it runs (stop_requests.h) and act as
// before once it has returned.
std::vector<PortReport> RunOnEveryPort(const std::vector<PortTarget>& targets,
                                       FleetConsole& console, const PortJob& job);

}  // namespace lorvane::cli

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// One run of the emulated printer: reads the line (at a serial line's pace when asked),
// feeds the printer state, writes its answers, renders what it prints, and stops on a
// signal, after the idle time, or when it hangs up on request.

#include <cstdio>
#include <string>

#include "sim/pty_endpoint.h"
#include "sim/sim_options.h"

namespace lorvane::sim {

// --xoff-after 0: the line is held with XOFF before the program first opens it.
bool HoldsLineFromTheStart(const SimOptions& options);

// Runs until the end; `signalFd` becomes readable on SIGINT or SIGTERM (it is never read
// here, so every session of the process sees it). The log goes to `log`, each line led by
// `logName` and a colon, the path of every PNG written to `paths`, each a line written
// whole. Returns the exit status: 1 when a checksum did not match or the line failed, else 0.
int RunSimSession(const SimOptions& options, PtyEndpoint& pty, int signalFd, std::FILE* log,
                  std::FILE* paths, const std::string& logName = "lorvane-printer-sim");

}  // namespace lorvane::sim

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// What a job on several ports reports at its end: one row a port with how its job ended,
// the logos it stored, the bytes it sent and the seconds it took. Pure text; the console
// prints it.

#include <cstdint>
#include <span>
#include <string>

#include "protocol/download_run.h"

namespace lorvane::cli {

enum class PortResult {
  kStored,          // download: the printer took every logo
  kSent,            // test-print: the print packet went out
  kNoAnswer,        // the printer did not answer the handshake in time
  kRefused,         // the printer answered the store header with '.'
  kLineLost,        // the device went away
  kFailedToOpen,    // the port did not open
  kTransferFailed,  // a write failed or stalled with the line still there
  kNotSent,         // test-print: the packet did not go out
  kStopped,         // Ctrl+C or SIGTERM ended the job first
};

// How far a stopped job had come.
enum class PortStage { kConnecting, kHandshake, kTransfer };

struct PortReport {
  std::string name;  // as the log names the port
  PortResult result = PortResult::kStopped;
  PortStage reached = PortStage::kConnecting;
  int logos = 0;       // stored (download) or printed (test-print)
  uint64_t bytes = 0;  // logo data or packet bytes that went out
  double seconds = 0;  // from the start of the port's job to its port closed
};

// "stored", "no answer", ..., "stopped in transfer".
std::string ResultText(const PortReport& report);

// True only for the results that mean the job was done.
bool Succeeded(PortResult result);

// The result of a download run that settled; `lineLost`: the device went away meanwhile.
PortResult ResultOfDownload(RunOutcome outcome, bool lineLost);

// Where a run in `phase` stood.
PortStage StageOfPhase(RunPhase phase);

// The table: a heading line and one aligned row a port, in the order given; control
// characters in a port's name show escaped, so each row stays one line.
std::string SummaryTable(std::span<const PortReport> reports);

}  // namespace lorvane::cli

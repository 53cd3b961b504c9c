// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The command line of lorvane-printer-sim: what to answer, where to put the printed logos,
// and the faults to play on request.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "sim/printer_state.h"

namespace lorvane::sim {

struct SimOptions {
  std::string linkPath;               // --link: a symbolic link to the device (empty: none)
  std::string modelName = "QN-T350";  // --model: the answer to the model query, before its '_'
  std::string outDir = ".";           // --out: where printed logos go as PNG files
  bool answerQuery = true;            // --no-answer query
  bool answerHeader = true;           // --no-answer header
  bool dotToHeader = false;           // --dot: answer the store header with '.'
  // --hangup-after, --stop-reading-after, --xoff-after N: what happens after N data bytes.
  std::optional<FaultAfterData> faultAfterData;
  std::optional<uint32_t> throttleBaud;  // --throttle BAUD: take bytes at a line's pace
  bool splitAnswer = false;              // --split-answer: every answer in two bursts
  double idleExitSeconds = 10;           // --idle-exit: quit after this long without traffic
  uint32_t count = 1;                    // --count: printers in this process, a line each
};

struct ParsedOptions {
  std::optional<SimOptions> options;  // nothing when the program should stop at once
  std::string message;                // help text (exit 0) or the usage error (exit 2)
  int exitStatus = 0;
};

// Parses the arguments after the program name.
ParsedOptions ParseSimOptions(std::span<const std::string> args);

}  // namespace lorvane::sim

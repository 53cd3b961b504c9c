// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The command-line tool's output files (convert's OUT.pcx, preview's OUT.png, pack's
// IMAGE.bin) go through the core's one output writer: complete or not there, links
// followed, devices and FIFOs written in place, permissions kept. See files/output_file.h.
// No job ever writes over one of its own inputs.

#include <cstdio>
#include <span>
#include <string>

#include "files/output_file.h"

namespace lorvane::cli {

// Writes `bytes` to `path`. On failure, the reason (with the system's own text); a replaced
// target is then untouched and no temporary file remains.
using ::lorvane::WriteFileWhole;

// True when `output` is the very file of one of `inputs` (through any name or link); the
// reason has then gone to standard error as "lorvane-cli COMMAND: ..." and the job must
// write nothing. Checked before the job starts.
inline bool OutputIsAnInput(const char* command, const std::string& output,
                            std::span<const std::string> inputs) {
  const auto allowed = RefuseInputAsOutput(output, inputs);
  if (!allowed.ok()) std::fprintf(stderr, "lorvane-cli %s: %s\n", command, allowed.error().c_str());
  return !allowed.ok();
}

}  // namespace lorvane::cli

#pragma once
// Printed logos as PNG files: white paper, black dots, one grey-level bit per dot.

#include <string>

#include "sim/pcx_logo.h"

namespace lorvane::sim {

// Writes `picture` (rows kept) to `path` through a temporary file that is renamed into
// place, so a half-written PNG never appears. Returns an empty string, or what went wrong
// (with the system's reason); then no file is left behind.
std::string WriteLogoPng(const std::string& path, const PcxPicture& picture);

}  // namespace lorvane::sim

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Printed logos as PNG files. The dots and the PNG file come from the core (the same render
// and writer as the command line's preview), so a printed logo is byte for byte the preview
// of the file it came from.

#include <cstdint>
#include <span>
#include <string>

namespace lorvane::sim {

// Renders the PCX logo `pcx` and writes its PNG file to `path` through a temporary file
// that is renamed into place, so a half-written PNG never appears. Returns an empty string,
// or what went wrong (with the system's reason); then no file is left behind.
std::string WritePrintedLogo(const std::string& path, std::span<const uint8_t> pcx);

}  // namespace lorvane::sim

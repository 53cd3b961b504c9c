// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The printer's view of stored logo data: one-bit PCX files packed on 4096-byte block
// boundaries. A logo's size is not stored anywhere; it is where its run-length rows end,
// so reading the header and decoding the rows (imaging/pcx_reader.h) is how the next logo
// is found.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/pcx_reader.h"

namespace lorvane::sim {

struct StoredLogo {
  size_t offset = 0;  // in the logo data
  size_t size = 0;
  uint32_t width = 0, height = 0;
};

struct LogoCut {
  std::vector<StoredLogo> logos;
  std::string problem;  // why the cut stopped early; empty when the data ended cleanly
};

// Cuts logo data into its logos: the first at offset 0, each next one at the first 4096-byte
// boundary after the end of the one before. The data ends at its end or where only zero
// fill remains.
LogoCut CutIntoLogos(std::span<const uint8_t> data);

}  // namespace lorvane::sim

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Logo slots and the listing: where each accepted logo goes in the download image, the
// lines that list it, and the checksum over the packed image.
//
//   --------------------------------------------------------------
//   Index  File Name                     File Size      Used Block
//   --------------------------------------------------------------
//   0      logo.bmp                      144            1
//   1      wide.pcx                      9321           3         ! wider than the paper (700 > 576
//   dots)
//   --------------------------------------------------------------
//   Total : 144 Bytes
//   Check Sum : 0B04h

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/paper_settings.h"

namespace lorvane {

struct LogoSlot {
  int index = 0;            // 0 … 59, in the order of acceptance
  std::string name;         // the file's name without its folder
  uint64_t size = 0;        // bytes of the logo
  uint64_t usedBlocks = 0;  // size rounded up to whole 4096-byte blocks
  uint64_t firstBlock = 0;  // blocks of the slots before it; its bytes start at firstBlock × 4096
};

// Whole blocks needed for `size` bytes.
uint64_t UsedBlocks(uint64_t size);

// The pieces that go to the log, each posted on its own. The name shows printable (control
// characters escaped), so each logo keeps one line.
std::vector<std::string> ListingHead();
// `note` (empty for none) follows the last column on the same line.
std::vector<std::string> ListingLine(const LogoSlot& slot, std::string_view note = {});
// The note that marks a logo `dots` wide that is wider than the paper; empty when it fits or
// no paper width is set.
std::string WiderThanPaperNote(uint32_t dots, const PaperSettings& paper);
std::vector<std::string> ListingTail(uint64_t totalSize, std::array<uint8_t, 2> checksum);

// Byte 0: XOR of the bytes at even offsets below `length`; byte 1: at odd offsets.
std::array<uint8_t, 2> ComputeChecksum(const uint8_t* area, uint64_t length);

}  // namespace lorvane

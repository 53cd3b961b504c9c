// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The PCX logo reader: a logo's raster back from its PCX file, as the printer reads it.
// The emulated printer, the command line's preview and the window's thumbnails all read
// logos here, so a preview shows the dots the printer will print.
//
// Runs may cross the end of a row; a file of several planes gives its first plane.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace lorvane {

// A logo's raster: rows of plane 0, top row first, `bytesPerLine` bytes each; bit 1 is white
// paper, bit 0 a black dot, leftmost dot in the top bit. Bits past the width are whatever
// the file holds.
struct PcxPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bytesPerLine = 0;
  std::vector<uint8_t> rows;  // empty when only measured
};

struct PcxRead {
  size_t fileSize = 0;  // the header and the encoded rows
  PcxPicture picture;
};

// Reads the PCX file at the start of `bytes`. With `keepRows` false only the size and
// dimensions are found. Returns an error text when the header is not a one-bit PCX header
// or the rows run past the bytes given; nothing is read beyond `bytes`.
std::variant<PcxRead, std::string> ReadPcx(std::span<const uint8_t> bytes, bool keepRows);

struct DotSize {
  uint32_t width = 0, height = 0;
};

// A logo's size in dots from its header alone; zero for a file too short to have one.
DotSize PcxDotSize(std::span<const uint8_t> pcx);

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// A logo as the dots it prints: one pixel a dot, black dots on white paper. One function
// renders it from a logo's raster; the emulated printer's printed PNG files, the command
// line's preview and the window's thumbnails all come from it, so what the user previews is
// what the printer prints.

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "imaging/pcx_reader.h"

namespace lorvane {

inline constexpr uint32_t kDotsPerMillimetre = 8;

struct DotImage {
  uint32_t width = 0, height = 0;
  uint32_t bytesPerRow = 0;   // (width + 7) / 8
  std::vector<uint8_t> rows;  // top row first; bit 1 white, 0 a black dot, leftmost in the
                              // top bit; the bits past the width are white
  bool IsBlack(uint32_t x, uint32_t y) const {
    return !(rows[size_t(y) * bytesPerRow + x / 8] & (0x80 >> (x % 8)));
  }
  friend bool operator==(const DotImage&, const DotImage&) = default;
};

// The dots of `raster`, whose rows hold at least (width + 7) / 8 bytes each.
DotImage RenderDots(const PcxPicture& raster);

// The dots of the PCX logo `pcx`, or why it cannot be read.
std::variant<DotImage, std::string> RenderLogo(std::span<const uint8_t> pcx);

// "44.8": a length of `dots` on the paper in millimetres, to a tenth, rounded half up.
std::string MillimetresText(uint32_t dots);

// "576 x 358 dots (72.0 x 44.8 mm at 8 dots/mm)": a size in dots and on the paper.
std::string DotSizeText(uint32_t width, uint32_t height);

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/dot_image.h"

#include <cstring>

#include "imaging/image_error.h"

namespace lorvane {

DotImage RenderDots(const PcxPicture& raster) {
  DotImage dots;
  dots.width = raster.width;
  dots.height = raster.height;
  dots.bytesPerRow = (raster.width + 7) / 8;
  dots.rows.resize(size_t(dots.bytesPerRow) * dots.height);
  // The paper past the last dot of a row is white, whatever the raster's padding holds.
  const unsigned spare = dots.bytesPerRow * 8 - dots.width;
  // Example: width 10 gives 2 bytes a row and 6 spare bits, so the mask is 0x3F; when the width is
  // a multiple of 8 the mask is 0 and the row is kept unchanged.
  const uint8_t paperPastWidth = uint8_t((1u << spare) - 1);
  for (uint32_t y = 0; y < dots.height; ++y) {
    uint8_t* row = dots.rows.data() + size_t(y) * dots.bytesPerRow;
    // Only the bytes that hold dots are copied; any extra padding in the raster's lines is
    // skipped.
    std::memcpy(row, raster.rows.data() + size_t(y) * raster.bytesPerLine, dots.bytesPerRow);
    // The guard covers width 0, where rows have no bytes to mark.
    if (dots.bytesPerRow > 0) row[dots.bytesPerRow - 1] |= paperPastWidth;
  }
  return dots;
}

std::variant<DotImage, std::string> RenderLogo(std::span<const uint8_t> pcx) {
  auto read = ReadPcx(pcx, /*keepRows=*/true);
  if (auto* error = std::get_if<std::string>(&read)) return std::move(*error);
  return RenderDots(std::get<PcxRead>(read).picture);
}

std::string MillimetresText(uint32_t dots) {
  // Tenths are rounded half up: 358 dots give (3580 + 4) / 8 = 448, which prints as "44.8".
  const uint64_t tenths = (uint64_t(dots) * 10 + kDotsPerMillimetre / 2) / kDotsPerMillimetre;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string DotSizeText(uint32_t width, uint32_t height) {
  return FormatText("%u x %u dots (%s x %s mm at %u dots/mm)", width, height,
                    MillimetresText(width).c_str(), MillimetresText(height).c_str(),
                    kDotsPerMillimetre);
}

}  // namespace lorvane

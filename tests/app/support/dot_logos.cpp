// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "support/dot_logos.h"

#include <vector>

#include "imaging/pcx_writer.h"

namespace lorvane::app::testing {

LoadedLogo DotsLogo(const std::string& name, int width, int height, const DotFn& black) {
  const uint64_t stride = PcxRowStride(width);
  // Starts every bit at 1 (white). A black dot clears its bit, with the most significant bit
  // leftmost: x = 10 clears mask 0x20 in byte 1 of its row.
  std::vector<uint8_t> raster(stride * uint64_t(height), 0xFF);  // white paper
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (black(x, y)) raster[uint64_t(y) * stride + uint64_t(x) / 8] &= uint8_t(~(0x80 >> (x % 8)));
  // Twice the raster leaves room for run-length output that grows, as when each byte needs its own
  // count byte.
  std::vector<uint8_t> pcx(kPcxHeaderSize + 2 * raster.size());
  WritePcxHeader(pcx, width, height, stride);
  const auto body = EncodeRunLength(
      raster, raster.size(), stride, std::span<uint8_t>(pcx).subspan(kPcxHeaderSize));
  // A failed encoding keeps only the header.
  pcx.resize(kPcxHeaderSize + body.value_or(0));
  return {name, pcx};
}

}  // namespace lorvane::app::testing

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/pcx_writer.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace lorvane {

namespace {
constexpr uint64_t kLongestRun = 63;
constexpr uint8_t kCountMark = 0xC0;

void PutLe16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v & 0xFF);
  p[1] = uint8_t((v >> 8) & 0xFF);
}
}  // namespace

void WritePcxHeader(std::span<uint8_t> out, int width, int height, uint64_t rowStride) {
  assert(out.size() >= kPcxHeaderSize);
  uint8_t* h = out.data();
  std::memset(h, 0, kPcxHeaderSize);
  h[0] = 0x0A;                            // manufacturer mark
  h[1] = 5;                               // version
  h[2] = 1;                               // run-length encoded
  h[3] = 1;                               // bits per pixel per plane
  PutLe16(h + 8, uint32_t(width - 1));    // last column (first column and row stay 0)
  PutLe16(h + 10, uint32_t(height - 1));  // last row
  PutLe16(h + 12, 96);                    // horizontal resolution
  PutLe16(h + 14, 96);                    // vertical resolution
  for (int i = 0; i < 16; ++i)            // colour map: grey ramp 0F 0F 0F down to 00 00 00
    std::memset(h + 16 + 3 * i, 15 - i, 3);
  h[65] = 1;                             // planes
  PutLe16(h + 66, uint32_t(rowStride));  // bytes per line
  PutLe16(h + 68, 1);                    // palette information
}

std::optional<uint64_t> EncodeRunLength(std::span<const uint8_t> raster, uint64_t length,
                                        uint64_t rowStride, std::span<uint8_t> out) {
  length = std::min<uint64_t>(length, raster.size());
  if (rowStride == 0) return length == 0 ? std::optional<uint64_t>(0) : std::nullopt;
  const uint8_t* src = raster.data();
  uint8_t* dst = out.data();
  const uint64_t room = out.size();
  uint64_t written = 0;
  for (uint64_t rowStart = 0; rowStart < length; rowStart += rowStride) {
    const uint64_t rowEnd = std::min(rowStart + rowStride, length);
    for (uint64_t i = rowStart; i < rowEnd;) {
      const uint8_t b = src[i];
      const uint64_t limit = std::min(rowEnd, i + kLongestRun);
      uint64_t n = 1;
      while (i + n < limit && src[i + n] == b) ++n;
      if (n == 1 && b < kCountMark) {
        if (written + 1 > room) return std::nullopt;
        dst[written++] = b;
      } else {
        if (written + 2 > room) return std::nullopt;
        dst[written++] = uint8_t(kCountMark | n);
        dst[written++] = b;
      }
      i += n;
    }
  }
  return written;
}

uint64_t LeastPcxFileSize(uint64_t rowStride, uint64_t rows) {
  // Covering r bytes costs one byte for r = 1 and two for any longer run up to 63.
  const uint64_t rest = rowStride % kLongestRun;
  const uint64_t perRow = 2 * (rowStride / kLongestRun) + std::min<uint64_t>(rest, 2);
  return kPcxHeaderSize + perRow * rows;
}

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// A decoded picture's header, as the bitmap reader and the JPEG decoder hand it to the
// logo converter: the fields of a 40-byte bitmap info header that conversion uses, and the
// colour table. The pixel rows that go with it are bottom-up, each padded to 4 bytes.

#include <array>
#include <cstdint>

namespace lorvane {

struct RgbQuad {
  uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};

struct DibHeader {
  uint32_t headerSize = 0;
  int32_t width = 0;
  int32_t height = 0;  // rows; the bottom row of the picture comes first in the data
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t imageSize = 0;
  std::array<RgbQuad, 256> colorTable{};
};

// Bytes per pixel row: width × bits rounded up to a multiple of 32 bits. 64-bit, so no
// header can make it wrap.
inline constexpr uint64_t DibRowStride(int64_t width, int64_t bitCount) {
  return static_cast<uint64_t>((width * bitCount + 31) / 32) * 4;
}

// Width and height above this do not fit the PCX header's 16-bit fields.
inline constexpr int32_t kMaxPictureSide = 65536;

}  // namespace lorvane

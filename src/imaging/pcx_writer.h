// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The PCX logo writer: a 128-byte header for one plane of one bit per pixel, then the
// raster rows in PCX run-length code. Rows are encoded one by one; a run never crosses
// the end of its row.

#include <cstdint>
#include <optional>
#include <span>

namespace lorvane {

inline constexpr size_t kPcxHeaderSize = 128;

// Bytes per raster row for `width` pixels: rounded up to 32 pixels, a multiple of 4.
inline constexpr uint64_t PcxRowStride(int64_t width) {
  return static_cast<uint64_t>((width + 31) / 32) * 4;
}

// Writes the header for a width × height raster with `rowStride` bytes per row into
// out[0..127]. `out` must hold at least 128 bytes; width and height are 1 … 65536.
void WritePcxHeader(std::span<uint8_t> out, int width, int height, uint64_t rowStride);

// Encodes the first `length` bytes of `raster` (whole rows of `rowStride` bytes) into
// `out` and returns the number of bytes written, or nothing when `out` is too small (its
// contents are then unspecified). A count byte is 0xC0 | n (n = 1 … 63) before the byte
// it repeats; any byte below 0xC0 alone stands for itself.
std::optional<uint64_t> EncodeRunLength(std::span<const uint8_t> raster, uint64_t length,
                                        uint64_t rowStride, std::span<uint8_t> out);

// The fewest bytes a PCX file of `rows` rows of `rowStride` bytes can take, header included,
// whatever the rows hold: each row at best a run of 63 bytes per two code bytes, and a last
// single byte as itself. Known before any pixel is, so a logo that cannot fit can be refused
// from its picture's header.
uint64_t LeastPcxFileSize(uint64_t rowStride, uint64_t rows);

}  // namespace lorvane

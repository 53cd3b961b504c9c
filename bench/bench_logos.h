// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Logo files for the download benchmarks: one-bit PCX files of busy dots whose sizes are
// known to the byte, so a benchmark fills exactly the blocks it means to.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "imaging/download_image.h"

namespace bench {

inline constexpr size_t kRowBytes = 72;  // 576 dots, a wide printer's line

// A one-bit PCX file of `rows` rows of busy pixels whose bytes all stay below 0xC0, so each
// encodes as itself and the file has exactly 128 + rows x 72 bytes.
inline std::vector<uint8_t> BusyPcx(size_t rows, uint32_t seed) {
  std::vector<uint8_t> file(128, 0);
  file[0] = 0x0A;  // PCX mark
  file[1] = 5;     // version
  file[2] = 1;     // run-length encoded
  file[3] = 1;     // one bit per pixel
  const uint16_t lastColumn = kRowBytes * 8 - 1, lastRow = uint16_t(rows - 1);
  file[8] = uint8_t(lastColumn), file[9] = uint8_t(lastColumn >> 8);
  file[10] = uint8_t(lastRow), file[11] = uint8_t(lastRow >> 8);
  file[65] = 1;  // one plane
  file[66] = kRowBytes;
  file[68] = 1;
  std::mt19937 random(seed);
  for (size_t i = 0; i < rows * kRowBytes; ++i) file.push_back(uint8_t(random() % 0xC0));
  return file;
}

// Rows that fill `blocks` blocks of 4096 bytes without spilling into another.
inline size_t RowsFor(size_t blocks) {
  return (blocks * lorvane::kBlockSize - 128) / kRowBytes;
}

// Writes `count` such files of `blocks` blocks each, logo0.pcx …, into `dir`; their paths.
inline std::vector<std::string> WriteBusyLogoFiles(const std::filesystem::path& dir, int count,
                                                   size_t blocks) {
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    const auto pcx = BusyPcx(RowsFor(blocks), uint32_t(i));
    const std::filesystem::path path = dir / ("logo" + std::to_string(i) + ".pcx");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(pcx.data()), std::streamsize(pcx.size()));
    paths.push_back(path.string());
  }
  return paths;
}

}  // namespace bench

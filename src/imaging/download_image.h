// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The download image: the logos of the last load command, packed on 4096-byte block
// boundaries, with the length, checksum and mode byte that the store header announces.
// Written only by the load command; read by the download run and the test print.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace lorvane {

inline constexpr size_t kBlockSize = 4096;
inline constexpr size_t kAreaBlocks = 1088;
inline constexpr size_t kAreaSize = kBlockSize * kAreaBlocks;  // 4,456,448 bytes
inline constexpr int kMaxLogos = 60;
inline constexpr uint8_t kModeByteLoaded = 0x33;  // '3', set by every completed load

struct DownloadImage {
  // The packed logos; the bytes after each logo up to the next block boundary are zero.
  std::unique_ptr<uint8_t[]> area = std::make_unique<uint8_t[]>(kAreaSize);
  uint64_t length = 0;                // bytes to send, a multiple of 4096; 0 = nothing loaded
  std::array<uint8_t, 2> checksum{};  // XOR of the bytes at even offsets, then at odd offsets
  uint8_t modeByte = 0;
  int32_t lastIndex = -1;  // logos minus one; -1 when none
};

}  // namespace lorvane

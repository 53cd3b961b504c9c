// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/picture_size.h"

#include <algorithm>
#include <array>

namespace lorvane {

namespace {

uint64_t BigEndian(const uint8_t* p, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
  return value;
}

// Markers of JPEG frame headers: SOF0 … SOF15 but DHT (C4), JPG (C8) and DAC (CC).
bool IsFrameMarker(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, without a length: TEM and RST0 … RST7.
bool IsStandalone(uint8_t marker) {
  return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kEndOfImage = 0xD9;
// Stray bytes looked through before a marker; past them the size is left to the decoder.
constexpr uint64_t kStrayBytesLooked = 1024;

// The next marker at or after `offset`, as libjpeg finds it: bytes before an 0xFF are
// skipped, so are fill bytes 0xFF, and 0xFF 0x00 is no marker. `offset` then follows it.
std::optional<uint8_t> NextMarker(const ByteSource& file, uint64_t& offset) {
  std::array<uint8_t, 1> byte{};
  bool afterFF = false;
  for (const uint64_t end = offset + kStrayBytesLooked;
       offset < end && file.ReadAt(offset, byte) == 1;) {
    ++offset;
    if (afterFF && byte[0] != 0xFF && byte[0] != 0x00) return byte[0];
    afterFF = byte[0] == 0xFF;
  }
  return std::nullopt;
}

}  // namespace

std::optional<PictureSize> DeclaredJpegSize(const ByteSource& file) {
  std::array<uint8_t, 7> head{};
  if (!file.ReadExactly(0, std::span(head).first(2)) || head[0] != 0xFF || head[1] != 0xD8)
    return std::nullopt;
  uint64_t offset = 2;
  while (const std::optional<uint8_t> marker = NextMarker(file, offset)) {
    if (*marker == kStartOfScan || *marker == kEndOfImage) return std::nullopt;
    if (IsStandalone(*marker)) continue;
    // Length (2 bytes, itself included), then for a frame: precision, height, width.
    if (!file.ReadExactly(offset, std::span(head).first(2))) return std::nullopt;
    const uint64_t length = BigEndian(head.data(), 2);
    if (length < 2) return std::nullopt;
    if (IsFrameMarker(*marker)) {
      if (!file.ReadExactly(offset, head)) return std::nullopt;
      const PictureSize size{BigEndian(head.data() + 5, 2), BigEndian(head.data() + 3, 2)};
      if (size.width == 0 || size.height == 0) return std::nullopt;
      return size;
    }
    offset += length;
  }
  return std::nullopt;
}

std::optional<PictureSize> DeclaredPngSize(const ByteSource& file) {
  // The signature, then the first chunk, which must be the 13-byte image header: its length,
  // "IHDR", width and height.
  constexpr std::array<uint8_t, 16> kStart{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                           0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  std::array<uint8_t, 24> head{};
  if (!file.ReadExactly(0, head) || !std::equal(kStart.begin(), kStart.end(), head.begin()))
    return std::nullopt;
  const PictureSize size{BigEndian(head.data() + 16, 4), BigEndian(head.data() + 20, 4)};
  if (size.width == 0 || size.height == 0) return std::nullopt;
  return size;
}

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/pcx_reader.h"

#include <algorithm>

#include "imaging/pcx_writer.h"

namespace lorvane {

namespace {

constexpr uint64_t kMaxDecodedBytes = 64ull << 20;  // a logo far wider than any paper

uint16_t Le16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

struct PcxHeader {
  uint32_t width, height, bytesPerLine, planes;
};

// The size test comes first, so every later index stays inside `bytes`. The version byte is not
// checked.
std::variant<PcxHeader, std::string> ReadHeader(std::span<const uint8_t> bytes) {
  if (bytes.size() < kPcxHeaderSize) return std::string("shorter than a PCX header");
  if (bytes[0] != 0x0A) return std::string("no PCX mark");
  if (bytes[2] != 1) return std::string("not run-length encoded");
  if (bytes[3] != 1) return std::string("not one bit per pixel");
  const uint16_t xMin = Le16(bytes, 4), yMin = Le16(bytes, 6);
  const uint16_t xMax = Le16(bytes, 8), yMax = Le16(bytes, 10);
  if (xMax < xMin || yMax < yMin) return std::string("empty picture");
  // The bounds are inclusive: an xMin of 0 and an xMax of 575 give a width of 576 dots.
  PcxHeader h{uint32_t(xMax - xMin) + 1, uint32_t(yMax - yMin) + 1, Le16(bytes, 66), bytes[65]};
  if (h.planes < 1 || h.planes > 4) return std::string("unexpected number of planes");
  if (uint64_t(h.bytesPerLine) * 8 < h.width) return std::string("rows shorter than the width");
  return h;
}

}  // namespace

std::variant<PcxRead, std::string> ReadPcx(std::span<const uint8_t> bytes, bool keepRows) {
  const auto header = ReadHeader(bytes);
  if (const auto* error = std::get_if<std::string>(&header)) return *error;
  const PcxHeader& h = std::get<PcxHeader>(header);
  const uint64_t lineBytes = uint64_t(h.bytesPerLine) * h.planes;  // every plane of a row
  // The decoded total counts every plane. With 72 bytes per line, two planes and 100 rows it is
  // 14400 bytes, and all of them are walked even when only plane 0 is kept.
  const uint64_t decoded = lineBytes * h.height;
  if (decoded > kMaxDecodedBytes) return std::string("picture too large");

  PcxRead read;
  read.picture = {h.width, h.height, h.bytesPerLine, {}};
  if (keepRows) read.picture.rows.reserve(size_t(h.bytesPerLine) * h.height);
  size_t in = kPcxHeaderSize;
  // Runs may cross row ends; plane 0 is the first `bytesPerLine` bytes of each row.
  for (uint64_t out = 0; out < decoded;) {
    if (in >= bytes.size()) return std::string("rows cut short");
    uint8_t value = bytes[in++];
    uint64_t count = 1;
    // Both top bits set mark a count byte, whose low six bits repeat the next byte, so 0xC3 0xFF
    // is three 0xFF bytes.
    if ((value & 0xC0) == 0xC0) {
      if (in >= bytes.size()) return std::string("rows cut short");
      count = value & 0x3F;
      value = bytes[in++];
    }
    // The last run is cut at the decoded total, so out never passes it.
    count = std::min(count, decoded - out);
    for (uint64_t i = 0; i < count && keepRows; ++i) {
      // With a lineBytes of 144 and a bytesPerLine of 72, offsets 0 to 71 of each line are plane 0
      // and kept.
      if ((out + i) % lineBytes < h.bytesPerLine) read.picture.rows.push_back(value);
    }
    out += count;
  }
  read.fileSize = in;
  return read;
}

DotSize PcxDotSize(std::span<const uint8_t> pcx) {
  const auto header = ReadHeader(pcx);
  // Any header fault gives a zero size, not only a short file.
  if (const auto* h = std::get_if<PcxHeader>(&header)) return {h->width, h->height};
  return {};
}

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/logo_slots.h"

#include <cstring>

#include "imaging/download_image.h"
#include "imaging/image_error.h"

namespace lorvane {

namespace {

constexpr std::string_view kDashes =
    "--------------------------------------------------------------";
constexpr size_t kPieceLimit = 2048;  // a listing piece is formatted into 2049 characters

// Left-aligned in a column of `width` characters. A text that fills the column or more is
// shown whole with one space after it, so a long file name still shows.
std::string Column(std::string_view text, size_t width) {
  std::string piece(text.substr(0, kPieceLimit - 1));
  piece.append(piece.size() < width ? width - piece.size() : 1, ' ');
  return piece;
}

// Counters show their low 32 bits.
std::string Decimal(uint64_t value) {
  return std::to_string(static_cast<uint32_t>(value));
}

}  // namespace

uint64_t UsedBlocks(uint64_t size) {
  return size / kBlockSize + (size % kBlockSize != 0 ? 1 : 0);
}

std::vector<std::string> ListingHead() {
  return {"\r\n" + std::string(kDashes) + "\r\n",
          "Index  File Name                     File Size      Used Block\r\n",
          std::string(kDashes) + "\r\n"};
}

std::vector<std::string> ListingLine(const LogoSlot& slot, std::string_view note) {
  return {Column(std::to_string(slot.index), 7), Column(PrintableName(slot.name), 30),
          Column(Decimal(slot.size), 15),
          Column(Decimal(slot.usedBlocks), 10) + std::string(note) + "\r\n"};
}

std::string WiderThanPaperNote(uint32_t dots, const PaperSettings& paper) {
  if (!paper.IsWiderThanPaper(dots)) return {};
  return FormatText("! wider than the paper (%u > %u dots)", dots, paper.widthDots);
}

std::vector<std::string> ListingTail(uint64_t totalSize, std::array<uint8_t, 2> checksum) {
  return {std::string(kDashes) + "\r\n", "Total : " + Decimal(totalSize) + " Bytes\r\n",
          FormatText("Check Sum : %02X%02Xh\r\n\n", checksum[0], checksum[1])};
}

std::array<uint8_t, 2> ComputeChecksum(const uint8_t* area, uint64_t length) {
  // Eight bytes at a time: XOR is taken bytewise, so the XOR of all the words holds in each
  // byte the XOR of every eighth byte of the area. A word starts at an even offset, so its
  // bytes 0, 2, 4, 6 (in memory order) are the even offsets and 1, 3, 5, 7 the odd ones.
  uint8_t folded[8] = {};
  uint64_t i = 0;
  uint64_t words = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    std::memcpy(&word, area + i, sizeof word);
    words ^= word;
  }
  std::memcpy(folded, &words, sizeof words);
  std::array<uint8_t, 2> sum{};
  for (int b = 0; b < 8; ++b) sum[b & 1] ^= folded[b];
  for (; i < length; ++i) sum[i & 1] ^= area[i];
  return sum;
}

}  // namespace lorvane

#include "imaging/logo_slots.h"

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
  std::array<uint8_t, 2> sum{};
  for (uint64_t i = 0; i < length; ++i) sum[i & 1] ^= area[i];
  return sum;
}

}  // namespace lorvane

#pragma once
// The printer's view of stored logo data: one-bit PCX files packed on 4096-byte block
// boundaries. A logo's size is not stored anywhere; it is where its run-length rows end,
// so reading the header and decoding the rows is how the next logo is found.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace lorvane::sim {

inline constexpr size_t kPcxHeaderSize = 128;

// A decoded logo: rows of plane 0, top row first, `bytesPerLine` bytes each; bit 1 is white
// paper, bit 0 a black dot, leftmost dot in the top bit.
struct PcxPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bytesPerLine = 0;
  std::vector<uint8_t> rows;  // empty when only measured
};

struct PcxRead {
  size_t fileSize = 0;  // the header and the encoded rows
  PcxPicture picture;
};

// Reads the PCX file at the start of `bytes`. With `keepRows` false only the size and
// dimensions are found. Returns an error text when the header is not a one-bit PCX header
// or the rows run past the bytes given; nothing is read beyond `bytes`.
std::variant<PcxRead, std::string> ReadPcx(std::span<const uint8_t> bytes, bool keepRows);

struct StoredLogo {
  size_t offset = 0;  // in the logo data
  size_t size = 0;
  uint32_t width = 0, height = 0;
};

struct LogoCut {
  std::vector<StoredLogo> logos;
  std::string problem;  // why the cut stopped early; empty when the data ended cleanly
};

// Cuts logo data into its logos: the first at offset 0, each next one at the first 4096-byte
// boundary after the end of the one before. The data ends at its end or where only zero
// fill remains.
LogoCut CutIntoLogos(std::span<const uint8_t> data);

}  // namespace lorvane::sim

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/dib_rows.h"

#include <cstring>

namespace lorvane {

namespace {

// The reserved byte of the table entry is dropped; the output is three bytes in blue-green-red
// order.
void PutEntry(const RgbQuad& q, uint8_t* bgr) {
  bgr[0] = q.blue;
  bgr[1] = q.green;
  bgr[2] = q.red;
}

// 1 bit: the leftmost pixel in the most significant bit.
void Expand1(const uint8_t* src, int width, const RgbQuad* table, uint8_t* bgr) {
  // Example: pixel 10 is in src[1], shifted right by 7 - 2 = 5.
  for (int x = 0; x < width; ++x) PutEntry(table[(src[x / 8] >> (7 - x % 8)) & 1], bgr + 3 * x);
}

// 4 bits: the high nibble is the even pixel, the low nibble the odd one.
uint8_t Nibble(const uint8_t* src, int x) {
  const uint8_t b = src[x / 2];
  // Example: pixel 3 is the low nibble of src[1].
  return (x % 2 == 0) ? b >> 4 : b & 0x0F;
}

const uint8_t* Index4(const uint8_t* src, int width, uint8_t* work) {
  for (int x = 0; x < width; ++x) work[x] = Nibble(src, x);
  return work;
}

void Expand4(const uint8_t* src, int width, const RgbQuad* table, uint8_t* bgr) {
  for (int x = 0; x < width; ++x) PutEntry(table[Nibble(src, x)], bgr + 3 * x);
}

// Eight-bit rows already hold one index per byte, so the row itself is returned and `work` is left
// untouched.
const uint8_t* Index8(const uint8_t* src, int, uint8_t*) {
  return src;
}

void Expand8(const uint8_t* src, int width, const RgbQuad* table, uint8_t* bgr) {
  for (int x = 0; x < width; ++x) PutEntry(table[src[x]], bgr + 3 * x);
}

// 16 bits: x5-5-5 little-endian, top bit ignored; levels 0 … 248 in steps of 8.
void Expand16(const uint8_t* src, int width, const RgbQuad*, uint8_t* bgr) {
  for (int x = 0; x < width; ++x) {
    // The low byte comes first; a word of 0x7FFF gives 31 × 8 = 248 in each channel, so the
    // brightest 16-bit white is 248, not 255.
    const unsigned word = src[2 * x] | unsigned(src[2 * x + 1]) << 8;
    bgr[3 * x] = uint8_t((word & 0x1F) * 8);
    bgr[3 * x + 1] = uint8_t(((word >> 5) & 0x1F) * 8);
    bgr[3 * x + 2] = uint8_t(((word >> 10) & 0x1F) * 8);
  }
}

void Expand24(const uint8_t* src, int width, const RgbQuad*, uint8_t* bgr) {
  // Twenty-four-bit rows are already blue-green-red, so only width × 3 bytes are copied and the
  // row padding is left out.
  std::memcpy(bgr, src, size_t(width) * 3);
}

// Only the 1-bit rule is copied as bits; 1-bit has no index function, so only 4 and 8 bits expose
// indices.
constexpr DepthRule kDepths[] = {
    {1, Expand1, nullptr, true},    {4, Expand4, Index4, false},    {8, Expand8, Index8, false},
    {16, Expand16, nullptr, false}, {24, Expand24, nullptr, false},
};

}  // namespace

const DepthRule* FindDepth(uint16_t bitCount) {
  // The returned pointer points into the static table, so it stays valid for the whole run.
  for (const DepthRule& d : kDepths)
    if (d.bitCount == bitCount) return &d;
  return nullptr;
}

Result<Done> CheckDepthAndPixels(const DibHeader& header) {
  // The depth is checked before the size, so a picture of an unknown depth is refused for its
  // depth even when it also has no pixels.
  if (FindDepth(header.bitCount) == nullptr)
    return ImageError::Message(
        FormatText("\r\nNot supported %dbits image file\r\n", header.bitCount));
  // A negative height, which marks a top-down picture, is refused here as having no pixels.
  if (header.width <= 0 || header.height <= 0)
    return ImageError::Reason(
        FormatText("the picture has no pixels (width %d, height %d)", header.width, header.height));
  return Done{};
}

}  // namespace lorvane

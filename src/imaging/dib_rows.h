// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The pixel rows of a decoded picture expanded to blue-green-red, three bytes a pixel: one
// rule per bit depth that the logo converter takes. The converter and the fit step share
// these rules, so a picture's colours are the same whether it is fitted or not.

#include <cstdint>

#include "imaging/dib_header.h"
#include "imaging/image_error.h"

namespace lorvane {

// Expands one source row of `width` pixels into blue-green-red bytes.
using ExpandRow = void (*)(const uint8_t* src, int width, const RgbQuad* table, uint8_t* bgr);
// One source row of `width` colour-table indices as one byte each: the row itself when it
// holds them so, else unpacked into `work` (width bytes).
using IndexRow = const uint8_t* (*)(const uint8_t* src, int width, uint8_t* work);

struct DepthRule {
  uint16_t bitCount;
  ExpandRow expand;
  IndexRow indices;   // 4 and 8 bits, whose pixels are table entries; null for the others
  bool copiedAsBits;  // one-bit rows become logo rows as they are, without dithering
};

// The rule for 1, 4, 8, 16 or 24 bits per pixel; null for any other depth.
const DepthRule* FindDepth(uint16_t bitCount);

// Refuses a picture of a depth without a rule, or without pixels: what every picture must pass
// before it is converted or fitted.
Result<Done> CheckDepthAndPixels(const DibHeader& header);

}  // namespace lorvane

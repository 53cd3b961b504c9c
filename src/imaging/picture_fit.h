// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Fitting a picture to the paper: a picture wider than the paper is scaled down to exactly
// the paper's width, its height in proportion (rounded, at least one row), before the
// converter lightens and dithers it. A picture no wider than the paper is never touched, so
// its logo stays byte for byte what it was; nothing is ever enlarged.
//
// The scaling is libstb's resizer with its box filter: each new pixel is the area-weighted
// average of the source pixels under it, taken on the samples as they are (no gamma, as
// everywhere else in the image road). It runs in one thread without instruction-set
// variants, so a picture always gives the same pixels.

#include <cstdint>
#include <span>

#include "imaging/decoded_picture.h"
#include "imaging/dib_header.h"
#include "imaging/image_error.h"

namespace lorvane {

// True when a picture `width` pixels wide is scaled for paper `dots` wide (0: no paper).
inline constexpr bool NeedsFitting(int64_t width, uint32_t dots) {
  return dots > 0 && width > int64_t{dots};
}

// The height of a width × height picture scaled to `dots` wide: in proportion, rounded
// half up, at least 1.
int32_t FittedHeight(int32_t width, int32_t height, uint32_t dots);

// Refuses, from its header alone, a picture that FitPicture cannot scale: a depth the
// converter does not take (with the converter's message), no pixels, a side over 65536 (as
// the converter refuses it unfitted), and fewer than 24 bits whose expanded rows would pass
// the decoders' limit.
Result<Done> CheckFittablePicture(const DibHeader& header);

// Scales the picture (of any depth the converter takes) to `dots` wide, as a 24-bit picture,
// FittedHeight rows high, or `height` rows when given (a picture decoded already reduced
// takes the height of its full size). Refuses what CheckFittablePicture refuses, a scaled
// picture that no logo could take (the converter's refusal, from the sizes alone), and a
// picture with fewer pixel bytes than its rows.
Result<DecodedPicture> FitPicture(const DibHeader& header, std::span<const uint8_t> pixels,
                                  uint32_t dots, int32_t height = 0);

}  // namespace lorvane

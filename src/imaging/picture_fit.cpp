// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/picture_fit.h"

#include <climits>
#include <vector>

#include <stb_image_resize.h>

#include "imaging/dib_rows.h"
#include "imaging/logo_converter.h"

namespace lorvane {

namespace {

constexpr int kBgrChannels = 3;
// Strides go to the resizer as int: no side over the logo's limit is ever given to it.
static_assert(DibRowStride(kMaxPictureSide, 24) <= INT_MAX);

// The picture as 24-bit rows: its own rows when it has 24 bits, else expanded into `store`
// (CheckFittablePicture has held the expanded rows to the decoders' limit).
const uint8_t* RowsOf24Bits(const DibHeader& header, std::span<const uint8_t> pixels,
                            const DepthRule& depth, std::vector<uint8_t>& store) {
  if (header.bitCount == 24) return pixels.data();
  const uint64_t from = DibRowStride(header.width, header.bitCount);
  const uint64_t to = DibRowStride(header.width, 24);
  store.assign(to * uint64_t(header.height), 0);
  for (uint64_t j = 0; j < uint64_t(header.height); ++j)
    depth.expand(pixels.data() + j * from, header.width, header.colorTable.data(),
                 store.data() + j * to);
  return store.data();
}

}  // namespace

int32_t FittedHeight(int32_t width, int32_t height, uint32_t dots) {
  const uint64_t scaled = (2 * uint64_t(height) * dots + uint64_t(width)) / (2 * uint64_t(width));
  return int32_t(scaled > 0 ? scaled : 1);
}

Result<Done> CheckFittablePicture(const DibHeader& header) {
  if (auto refused = CheckDepthAndPixels(header); !refused.ok()) return refused;
  // The resizer's set-up grows with the width (and its time with width times paper), so a
  // picture no logo could have is refused here as it is unfitted, not scaled first.
  if (auto refused = CheckPictureSides(header.width, header.height); !refused.ok()) return refused;
  if (header.bitCount != 24 && !DecodedPictureFits(uint64_t(header.width), uint64_t(header.height)))
    return ImageError::Reason(FormatText("the picture is too large to scale (%d x %d pixels)",
                                         header.width, header.height));
  return Done{};
}

Result<DecodedPicture> FitPicture(const DibHeader& header, std::span<const uint8_t> pixels,
                                  uint32_t dots, int32_t height) {
  if (Result<Done> fittable = CheckFittablePicture(header); !fittable.ok()) return fittable.error();
  DecodedPicture fitted;
  fitted.header.width = int32_t(dots);
  fitted.header.height = height > 0 ? height : FittedHeight(header.width, header.height, dots);
  fitted.header.bitCount = 24;
  // A scaled picture that no logo could take is refused before it is made.
  if (Result<Done> logo = CheckLogoPicture(fitted.header); !logo.ok()) return logo.error();
  if (DibRowStride(header.width, header.bitCount) * uint64_t(header.height) > pixels.size())
    return ImageError::Reason("the pixel data is shorter than the picture");
  const uint64_t stride = DibRowStride(header.width, 24);

  std::vector<uint8_t> expanded;
  const uint8_t* source = RowsOf24Bits(header, pixels, *FindDepth(header.bitCount), expanded);
  const uint64_t fittedStride = DibRowStride(dots, 24);
  fitted.pixels.assign(fittedStride * uint64_t(fitted.header.height), 0);
  // Bottom-up rows in, bottom-up rows out: the filter is the same both ways up.
  const int scaled = stbir_resize_uint8_generic(
      source, header.width, header.height, int(stride), fitted.pixels.data(), fitted.header.width,
      fitted.header.height, int(fittedStride), kBgrChannels, STBIR_ALPHA_CHANNEL_NONE, 0,
      STBIR_EDGE_CLAMP, STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr);
  if (!scaled) return ImageError::Reason("not enough memory to scale it");
  return fitted;
}

}  // namespace lorvane

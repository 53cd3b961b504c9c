// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/logo_converter.h"

#include <algorithm>
#include <array>
#include <vector>

#include "imaging/dib_rows.h"
#include "imaging/dither.h"
#include "imaging/download_image.h"
#include "imaging/pcx_writer.h"

namespace lorvane {

namespace {

// One-bit rows are copied whole. When entry 1 of the colour table is black the bits are
// inverted, so black gives 0 whichever order the table has.
void CopyOneBitRow(const uint8_t* src, uint64_t stride, const RgbQuad& entry1, uint8_t* dst) {
  const bool invert = entry1.blue == 0 && entry1.green == 0 && entry1.red == 0;
  for (uint64_t i = 0; i < stride; ++i) dst[i] = invert ? uint8_t(~src[i]) : src[i];
}

// The source rows as the ditherer's grey levels, by the depth's rule. A colour table's
// entries are made grey once, so a row of indices costs a look-up a pixel; other pixels
// are made grey one by one. Either way the levels are those of the expanded pixels.
class GreyRows {
 public:
  GreyRows(const DibHeader& header, const DepthRule& depth, const ErrorDiffusion& dither)
      : header_(header), depth_(depth), dither_(dither), grey_(size_t(header.width)) {
    if (depth.indices) {
      work_.resize(size_t(header.width));
      for (size_t i = 0; i < header.colorTable.size(); ++i) {
        const RgbQuad& q = header.colorTable[i];
        const uint8_t bgr[3] = {q.blue, q.green, q.red};
        entryPure_[i] = dither.GreyOfBgr(bgr, 1, &entryGrey_[i]);
      }
    } else if (header.bitCount != 24 && !depth.copiedAsBits) {
      work_.resize(size_t(header.width) * 3);
    }
  }

  // The levels of source row `src`; true when every pixel is pure black or pure white.
  bool Take(const uint8_t* src) {
    const int width = header_.width;
    if (depth_.indices) {
      const uint8_t* index = depth_.indices(src, width, work_.data());
      uint8_t* grey = grey_.data();
      bool plain = true;
      for (int x = 0; x < width; ++x) {
        const uint8_t entry = index[x];  // read once: the store below may alias it
        grey[x] = entryGrey_[entry];
        plain &= entryPure_[entry];
      }
      return plain;
    }
    const uint8_t* bgr = src;  // 24-bit rows are blue-green-red already
    if (header_.bitCount != 24) {
      depth_.expand(src, width, header_.colorTable.data(), work_.data());
      bgr = work_.data();
    }
    return dither_.GreyOfBgr(bgr, width, grey_.data());
  }

  std::span<const uint8_t> grey() const { return grey_; }

 private:
  const DibHeader& header_;
  const DepthRule& depth_;
  const ErrorDiffusion& dither_;
  std::vector<uint8_t> work_;  // a row of indices, or of expanded pixels
  std::vector<uint8_t> grey_;
  std::array<uint8_t, 256> entryGrey_{};
  std::array<bool, 256> entryPure_{};
};

}  // namespace

Result<Done> CheckPictureSides(int64_t width, int64_t height) {
  if (width > kMaxPictureSide || height > kMaxPictureSide)
    return ImageError::Reason(
        FormatText("the picture is %lld x %lld pixels; a logo is at most %d on either side",
                   static_cast<long long>(width), static_cast<long long>(height), kMaxPictureSide));
  return Done{};
}

Result<Done> CheckLogoPicture(const DibHeader& header) {
  if (auto refused = CheckDepthAndPixels(header); !refused.ok()) return refused;
  if (auto refused = CheckPictureSides(header.width, header.height); !refused.ok()) return refused;
  const uint64_t rasterBytes = PcxRowStride(header.width) * uint64_t(header.height);
  if (rasterBytes > kAreaSize)
    return ImageError::Reason(
        FormatText("its one-bit raster takes %llu bytes, more than the %zu a logo may take",
                   static_cast<unsigned long long>(rasterBytes), kAreaSize));
  return Done{};
}

Result<size_t> ConvertToLogo(const DibHeader& header, std::span<const uint8_t> pixels,
                             std::span<uint8_t> out) {
  if (Result<Done> fits = CheckLogoPicture(header); !fits.ok()) return fits.error();
  if (DibRowStride(header.width, header.bitCount) * uint64_t(header.height) > pixels.size())
    return ImageError::Reason("the pixel data is shorter than the picture");
  if (out.size() <= kPcxHeaderSize) return ImageError::Reason("no room for the logo");
  const DepthRule* depth = FindDepth(header.bitCount);

  const int width = header.width;
  const int height = header.height;
  const uint64_t srcStride = DibRowStride(width, header.bitCount);
  const uint64_t rowStride = PcxRowStride(width);
  std::vector<uint8_t> raster(rowStride * uint64_t(height), 0);
  ErrorDiffusion dither;
  dither.Init(ErrorDiffusion::kLogoGamma, width);
  GreyRows greyRows(header, *depth, dither);

  for (int j = 0; j < height; ++j) {
    const uint8_t* src = pixels.data() + uint64_t(height - 1 - j) * srcStride;  // bottom-up source
    uint8_t* dst = raster.data() + uint64_t(j) * rowStride;
    if (depth->copiedAsBits) {
      CopyOneBitRow(src, srcStride, header.colorTable[1], dst);
      continue;
    }
    const bool plain = greyRows.Take(src);
    dither.DitherGreyRow(greyRows.grey(), plain, dst);
  }

  const size_t room = std::min(out.size(), kAreaSize);
  WritePcxHeader(out, width, height, rowStride);
  const std::optional<uint64_t> body = EncodeRunLength(
      raster, raster.size(), rowStride, out.subspan(kPcxHeaderSize, room - kPcxHeaderSize));
  if (!body)
    return ImageError::Reason(
        FormatText("its logo would be larger than the %zu bytes a logo may take", kAreaSize));
  return size_t(kPcxHeaderSize + *body);
}

}  // namespace lorvane

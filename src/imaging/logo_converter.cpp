#include "imaging/logo_converter.h"

#include <algorithm>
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

// Raster bit x is 1 (white) when any byte of dithered pixel x is non-zero.
void PackRow(const uint8_t* bgr, int width, uint8_t* dst) {
  for (int x0 = 0; x0 < width; x0 += 8) {
    const int n = std::min(8, width - x0);
    unsigned byte = 0;
    for (int i = 0; i < n; ++i) {
      const uint8_t* p = bgr + 3 * (x0 + i);
      byte |= unsigned((p[0] | p[1] | p[2]) != 0) << (7 - i);
    }
    dst[x0 >> 3] = uint8_t(byte);
  }
}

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
  std::vector<uint8_t> bgr(depth->copiedAsBits ? 0 : size_t(width) * 3);
  CDither dither;
  dither.Init(CDither::kLogoGamma, width);

  for (int j = 0; j < height; ++j) {
    const uint8_t* src = pixels.data() + uint64_t(height - 1 - j) * srcStride;  // bottom-up source
    uint8_t* dst = raster.data() + uint64_t(j) * rowStride;
    if (depth->copiedAsBits) {
      CopyOneBitRow(src, srcStride, header.colorTable[1], dst);
      continue;
    }
    depth->expand(src, width, header.colorTable.data(), bgr.data());
    dither.DitherRow(bgr);
    PackRow(bgr.data(), width, dst);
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

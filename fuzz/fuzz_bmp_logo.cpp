// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// Bitmap reader, fit and logo converter over arbitrary file bytes: every file is either
// refused or becomes a PCX logo that fits its buffer and says the picture's size; a picture
// wider than the paper is also fitted, as --width does, and then always makes a logo.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imaging/bmp_reader.h"
#include "imaging/download_image.h"
#include "imaging/logo_converter.h"
#include "imaging/pcx_writer.h"
#include "imaging/picture_fit.h"

namespace {

constexpr uint32_t kFuzzPaperDots = 48;

// The picture fitted to the paper: refused as the fit refuses it, or a logo as wide as the
// paper.
void FitToThePaper(const lorvane::BitmapPicture& image, std::vector<uint8_t>& out) {
  lorvane::Result<lorvane::DecodedPicture> fitted =
      lorvane::FitPicture(image.header(), image.pixels(), kFuzzPaperDots);
  if (!fitted.ok()) return;
  const lorvane::DibHeader& h = fitted.value().header;
  if (h.width != int32_t(kFuzzPaperDots)) std::abort();
  if (!lorvane::ConvertToLogo(h, fitted.value().pixels, out).ok()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lorvane::BitmapPicture image;
  if (!image.LoadBitmapBytes({data, size}).ok()) return 0;
  const lorvane::DibHeader& h = image.header();
  if (image.pixels().size() != lorvane::DibRowStride(h.width, h.bitCount) * uint64_t(h.height))
    std::abort();
  static std::vector<uint8_t> out(lorvane::kAreaSize);  // one logo buffer for every run
  if (lorvane::NeedsFitting(h.width, kFuzzPaperDots)) FitToThePaper(image, out);
  lorvane::Result<size_t> logo = lorvane::ConvertToLogo(h, image.pixels(), out);
  if (!logo.ok()) return 0;
  const size_t n = logo.value();
  if (n <= lorvane::kPcxHeaderSize || n > out.size()) std::abort();
  if (out[8] + (out[9] << 8) != h.width - 1 || out[10] + (out[11] << 8) != h.height - 1)
    std::abort();
  return 0;
}

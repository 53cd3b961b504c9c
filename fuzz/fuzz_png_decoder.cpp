// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// PNG reader (and the fit, the converter and the render after it) over arbitrary file bytes,
// read through a memory stream exactly as from a file: every file is either refused or
// becomes a picture whose rows are all there, and then a logo whose dots can be drawn.
// Pictures of every size the reader takes go on to the fit (two seeds are above a
// megapixel).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <variant>
#include <vector>

#include "imaging/decoded_picture.h"
#include "imaging/dot_image.h"
#include "imaging/download_image.h"
#include "imaging/logo_converter.h"
#include "imaging/picture_fit.h"
#include "imaging/png_reader.h"
#include "imaging/png_writer.h"

namespace {

constexpr uint32_t kFuzzPaperDots = 48;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  lorvane::Result<lorvane::DecodedPicture> decoded =
      lorvane::DecodePng(lorvane::MemorySource({data, size}));
  if (!decoded.ok()) return 0;
  const lorvane::DecodedPicture& picture = decoded.value();
  const uint64_t stride = lorvane::DibRowStride(picture.header.width, 24);
  if (picture.pixels.size() != stride * uint64_t(picture.header.height)) std::abort();
  if (picture.pixels.size() > lorvane::kDecodedPixelLimit) std::abort();
  if (picture.header.width > lorvane::kMaxPictureSide ||
      picture.header.height > lorvane::kMaxPictureSide)
    std::abort();

  // Pictures wider than the paper are fitted; a fitted picture always makes a logo.
  const bool fit = lorvane::NeedsFitting(picture.header.width, kFuzzPaperDots);
  lorvane::Result<lorvane::DecodedPicture> fitted =
      fit ? lorvane::FitPicture(picture.header, picture.pixels, kFuzzPaperDots) : picture;
  if (!fitted.ok() || (fit && fitted.value().header.width != int32_t(kFuzzPaperDots))) std::abort();
  static std::vector<uint8_t> out(lorvane::kAreaSize);  // one logo buffer for every run
  lorvane::Result<size_t> logo =
      lorvane::ConvertToLogo(fitted.value().header, fitted.value().pixels, out);
  if (!logo.ok()) {
    if (fit) std::abort();
    return 0;  // too tall, or too large a logo: refused like any other such picture
  }
  const auto dots = lorvane::RenderLogo(std::span(out).first(logo.value()));
  if (!std::holds_alternative<lorvane::DotImage>(dots)) std::abort();
  if (!lorvane::EncodeDotsPng(std::get<lorvane::DotImage>(dots)).ok()) std::abort();
  return 0;
}

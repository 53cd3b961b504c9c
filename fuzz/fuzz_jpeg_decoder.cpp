// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// JPEG decoder (and the converter after it) over arbitrary file bytes, read through the
// same byte source as a file: as blue-green-red rows, and as a logo takes it (indices,
// reduced and fitted to a paper).
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

#include "imaging/download_image.h"
#include "imaging/jpeg_decoder.h"
#include "imaging/logo_converter.h"
#include "imaging/picture_fit.h"

namespace {

// Pictures above a megapixel are skipped: the decoder takes them (up to 16 MB of rows),
// but a mutated header that claims one makes every run take a second, and the size
// checks they would exercise are the same as for smaller ones.
constexpr uint64_t kLargestFuzzedPixels = 1 << 20;

struct HeaderError {
  jpeg_error_mgr pub;
  std::jmp_buf recovery;
};

[[noreturn]] void BackToPeek(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<HeaderError*>(cinfo->err)->recovery, 1);
}

void Silent(j_common_ptr) {}

// Width × height from the header, 0 when libjpeg cannot read one.
uint64_t PeekPixels(const uint8_t* data, size_t size) {
  jpeg_decompress_struct cinfo;
  HeaderError err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = BackToPeek;
  err.pub.output_message = Silent;
  if (setjmp(err.recovery)) {
    jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  const uint64_t pixels = uint64_t(cinfo.image_width) * cinfo.image_height;
  jpeg_destroy_decompress(&cinfo);
  return pixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || PeekPixels(data, size) > kLargestFuzzedPixels) return 0;
  lorvane::Result<lorvane::DecodedPicture> decoded =
      lorvane::DecodeJpeg(lorvane::MemorySource({data, size}));
  if (!decoded.ok()) return 0;
  const lorvane::DecodedPicture& picture = decoded.value();
  const uint64_t stride = lorvane::DibRowStride(picture.header.width, 24);
  if (picture.pixels.size() != stride * uint64_t(picture.header.height)) std::abort();
  if (picture.pixels.size() > lorvane::kJpegPixelLimit) std::abort();
  static std::vector<uint8_t> out(lorvane::kAreaSize);  // one logo buffer for every run
  (void)lorvane::ConvertToLogo(picture.header, picture.pixels, out);

  // The road of a logo: colour-map indices written by libjpeg straight into the rows, and
  // for a paper the input's size picks, a reduced decode fitted to it.
  const uint32_t dots = size % 5 == 0 ? 0 : uint32_t(1 + size % 700);
  lorvane::Result<lorvane::DecodedPicture> forLogo =
      lorvane::DecodeJpegForLogo(lorvane::MemorySource({data, size}), dots);
  if (!forLogo.ok()) return 0;
  const lorvane::DibHeader& h = forLogo.value().header;
  if (lorvane::NeedsFitting(picture.header.width, dots) ? h.width != int32_t(dots)
                                                        : h.width != picture.header.width)
    std::abort();
  if (forLogo.value().pixels.size() !=
      lorvane::DibRowStride(h.width, h.bitCount) * uint64_t(h.height))
    std::abort();
  (void)lorvane::ConvertToLogo(h, forLogo.value().pixels, out);
  return 0;
}

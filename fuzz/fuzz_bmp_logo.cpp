// Bitmap reader and logo converter over arbitrary file bytes: every file is either refused
// or becomes a PCX logo that fits its buffer and says the picture's size.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imaging/bmp_reader.h"
#include "imaging/download_image.h"
#include "imaging/logo_converter.h"
#include "imaging/pcx_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lorvane::CBaseImage image;
  if (!image.LoadBitmapBytes({data, size}).ok()) return 0;
  const lorvane::DibHeader& h = image.header();
  if (image.pixels().size() != lorvane::DibRowStride(h.width, h.bitCount) * uint64_t(h.height))
    std::abort();
  static std::vector<uint8_t> out(lorvane::kAreaSize);  // one logo buffer for every run
  lorvane::Result<size_t> logo = lorvane::ConvertToLogo(h, image.pixels(), out);
  if (!logo.ok()) return 0;
  const size_t n = logo.value();
  if (n <= lorvane::kPcxHeaderSize || n > out.size()) std::abort();
  if (out[8] + (out[9] << 8) != h.width - 1 || out[10] + (out[11] << 8) != h.height - 1)
    std::abort();
  return 0;
}

// The logo converter on a 3000 × 1864 picture of 24 bits, and JPEG and PNG decoding plus
// conversion of the same picture (the largest a decoder takes), with and without fitting it
// to 576 dots (80 mm paper) first.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>
#include <png.h>

#include "imaging/dib_header.h"
#include "imaging/download_image.h"
#include "imaging/jpeg_decoder.h"
#include "imaging/logo_converter.h"
#include "imaging/picture_fit.h"
#include "imaging/png_reader.h"

namespace {

constexpr int kWidth = 3000;
constexpr int kHeight = 1864;

// A photograph stand-in: smooth colour fields, edges and a little noise, top row first.
void PhotoPixel(int x, int y, uint32_t& seed, uint8_t rgb[3]) {
  seed = seed * 1664525u + 1013904223u;
  const double fx = x / double(kWidth), fy = y / double(kHeight);
  const int noise = int(seed >> 28) - 8;
  const double wave = 60 * std::sin(fx * 17 + fy * 5) + 40 * std::cos(fy * 23 - fx * 3);
  rgb[0] = uint8_t(std::clamp(int(128 + wave + 90 * fx) + noise, 0, 255));
  rgb[1] = uint8_t(std::clamp(int(110 + wave * 0.7 + 80 * fy) + noise, 0, 255));
  rgb[2] = uint8_t(std::clamp(int(90 - wave * 0.5 + 120 * fx * fy) + noise, 0, 255));
  if ((x / 150 + y / 150) % 7 == 0) rgb[0] = rgb[1] = rgb[2] = uint8_t(x % 3 == 0 ? 0 : 255);
}

struct Picture {
  lorvane::DibHeader header;
  std::vector<uint8_t> pixels;
};

const Picture& BenchPicture() {
  static const Picture picture = [] {
    Picture p;
    p.header.width = kWidth;
    p.header.height = kHeight;
    p.header.bitCount = 24;
    const uint64_t stride = lorvane::DibRowStride(kWidth, 24);
    p.pixels.assign(stride * kHeight, 0);
    uint32_t seed = 1;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        uint8_t rgb[3];
        PhotoPixel(x, y, seed, rgb);
        uint8_t* px = p.pixels.data() + uint64_t(kHeight - 1 - y) * stride + 3 * uint64_t(x);
        px[0] = rgb[2];
        px[1] = rgb[1];
        px[2] = rgb[0];
      }
    return p;
  }();
  return picture;
}

// The same picture as a JPEG of quality 90, written once to a temporary file.
const std::string& BenchJpeg() {
  static const std::string path = [] {
    char name[] = "/tmp/lorvane-bench-XXXXXX";
    const int fd = mkstemp(name);
    close(fd);
    std::FILE* file = std::fopen(name, "wb");
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(kWidth * 3);
    uint32_t seed = 1;
    while (cinfo.next_scanline < cinfo.image_height) {
      for (int x = 0; x < kWidth; ++x) PhotoPixel(x, int(cinfo.next_scanline), seed, &row[3 * x]);
      JSAMPROW rows[1] = {row.data()};
      jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
    return std::string(name);
  }();
  return path;
}

// The same picture as a 24-bit PNG (libpng's default compression), written once.
const std::string& BenchPng() {
  static const std::string path = [] {
    char name[] = "/tmp/lorvane-bench-XXXXXX";
    const int fd = mkstemp(name);
    close(fd);
    const Picture& p = BenchPicture();
    const uint64_t stride = lorvane::DibRowStride(kWidth, 24);
    std::vector<uint8_t> rgb(size_t(kWidth) * 3 * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint8_t* bgr = p.pixels.data() + uint64_t(kHeight - 1 - y) * stride + 3 * x;
        uint8_t* out = rgb.data() + (size_t(y) * kWidth + x) * 3;
        out[0] = bgr[2];
        out[1] = bgr[1];
        out[2] = bgr[0];
      }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&image, name, 0, rgb.data(), 0, nullptr);
    return std::string(name);
  }();
  return path;
}

lorvane::Result<lorvane::DecodedPicture> DecodePngFile(const std::string& path) {
  return lorvane::DecodePng(lorvane::InputFile(path));
}

void BM_ConvertToLogo_3000x1864_24bit(benchmark::State& state) {
  const Picture& p = BenchPicture();
  std::vector<uint8_t> out(lorvane::kAreaSize);
  for (auto _ : state) {
    lorvane::Result<size_t> n = lorvane::ConvertToLogo(p.header, p.pixels, out);
    if (!n.ok()) state.SkipWithError("conversion refused");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_ConvertToLogo_3000x1864_24bit)->Unit(benchmark::kMillisecond);

// Decodes the file with `decode`, fits the picture to `fitDots` when that is not 0, and
// converts it, once an iteration: the road of lorvane-cli convert after the file is open.
using Decoder = lorvane::Result<lorvane::DecodedPicture> (*)(const std::string& path);
void DecodeFitAndConvert(benchmark::State& state, Decoder decode, const std::string& path,
                         uint32_t fitDots) {
  std::vector<uint8_t> out(lorvane::kAreaSize);
  for (auto _ : state) {
    lorvane::Result<lorvane::DecodedPicture> decoded = decode(path);
    if (!decoded.ok()) {
      state.SkipWithError("decoding failed");
      break;
    }
    if (fitDots != 0) {
      decoded = lorvane::FitPicture(decoded.value().header, decoded.value().pixels, fitDots);
      if (!decoded.ok()) {
        state.SkipWithError("fitting refused");
        break;
      }
    }
    lorvane::Result<size_t> n =
        lorvane::ConvertToLogo(decoded.value().header, decoded.value().pixels, out);
    if (!n.ok()) state.SkipWithError("conversion refused");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}

void BM_DecodeJpegAndConvert_3000x1864(benchmark::State& state) {
  DecodeFitAndConvert(state, lorvane::DecodeJpegFile, BenchJpeg(), 0);
}
BENCHMARK(BM_DecodeJpegAndConvert_3000x1864)->Unit(benchmark::kMillisecond);

void BM_DecodeJpegOnly_3000x1864(benchmark::State& state) {
  const std::string& path = BenchJpeg();
  for (auto _ : state) {
    lorvane::Result<lorvane::DecodedPicture> decoded = lorvane::DecodeJpegFile(path);
    if (!decoded.ok()) {
      state.SkipWithError("decoding failed");
      break;
    }
    benchmark::DoNotOptimize(decoded.value().pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_DecodeJpegOnly_3000x1864)->Unit(benchmark::kMillisecond);

void BM_DecodePngAndConvert_3000x1864(benchmark::State& state) {
  DecodeFitAndConvert(state, DecodePngFile, BenchPng(), 0);
}
BENCHMARK(BM_DecodePngAndConvert_3000x1864)->Unit(benchmark::kMillisecond);

// What --width 576 does to the same file: the fit, then a much smaller picture to dither.
void BM_DecodePngFitAndConvert_3000x1864_to576(benchmark::State& state) {
  DecodeFitAndConvert(state, DecodePngFile, BenchPng(), 576);
}
BENCHMARK(BM_DecodePngFitAndConvert_3000x1864_to576)->Unit(benchmark::kMillisecond);

void BM_FitPicture_3000x1864_to576(benchmark::State& state) {
  const Picture& p = BenchPicture();
  for (auto _ : state) {
    lorvane::Result<lorvane::DecodedPicture> fitted = lorvane::FitPicture(p.header, p.pixels, 576);
    if (!fitted.ok()) state.SkipWithError("fitting refused");
    benchmark::DoNotOptimize(fitted);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_FitPicture_3000x1864_to576)->Unit(benchmark::kMillisecond);

}  // namespace

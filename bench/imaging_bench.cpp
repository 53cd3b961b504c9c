// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The logo converter on a 3000 × 1864 picture of 24 bits and of 8 (a 128-colour table, as a
// JPEG file gives it), and JPEG and PNG decoding plus conversion of the same picture (the
// largest a decoder takes), with and without fitting it to 576 dots (80 mm paper) first.
// Also how far a JPEG decoded reduced for the paper strays from the full decode fitted to
// it: the ditherer's grey levels of both, compared dot by dot (mean and largest
// difference); LORVANE_BENCH_JPEG=FILE measures FILE instead of the built-in photograph.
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
#include "imaging/dither.h"
#include "imaging/download_image.h"
#include "imaging/jpeg_decoder.h"
#include "imaging/logo_converter.h"
#include "imaging/logo_file.h"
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

// A fresh temporary file name ending in `ending` (as the logo road wants it), removed when
// the benchmarks end.
std::string TemporaryFile(const std::string& ending) {
  static std::vector<std::string> made;
  std::string name = "/tmp/lorvane-bench-XXXXXX" + ending;
  const int fd = mkstemps(name.data(), int(ending.size()));
  if (fd >= 0) close(fd);
  if (made.empty())
    std::atexit([] {
      for (const std::string& f : made) std::remove(f.c_str());
    });
  made.push_back(name);
  return name;
}

// The same picture as a JPEG of quality 90, written once to a temporary file.
const std::string& BenchJpeg() {
  static const std::string path = [] {
    const std::string name = TemporaryFile(".jpg");
    std::FILE* file = std::fopen(name.c_str(), "wb");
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
    return name;
  }();
  return path;
}

// The same picture as a 24-bit PNG (libpng's default compression), written once.
const std::string& BenchPng() {
  static const std::string path = [] {
    const std::string name = TemporaryFile(".png");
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
    png_image_write_to_file(&image, name.c_str(), 0, rgb.data(), 0, nullptr);
    return name;
  }();
  return path;
}

lorvane::Result<lorvane::DecodedPicture> DecodePngFile(const std::string& path) {
  return lorvane::DecodePng(lorvane::InputFile(path));
}

// Converts the picture once an iteration.
void ConvertEachIteration(benchmark::State& state, const Picture& p) {
  std::vector<uint8_t> out(lorvane::kAreaSize);
  for (auto _ : state) {
    lorvane::Result<size_t> n = lorvane::ConvertToLogo(p.header, p.pixels, out);
    if (!n.ok()) state.SkipWithError("conversion refused");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}

// The same picture as 8-bit indices into a table of 128 colours, the form the JPEG decoder
// gives the converter.
const Picture& IndexedBenchPicture() {
  static const Picture indexed = [] {
    const Picture& p = BenchPicture();
    Picture q;
    q.header = p.header;
    q.header.bitCount = 8;
    for (int i = 0; i < 128; ++i)  // 4 x 8 x 4 levels of red, green and blue
      q.header.colorTable[size_t(i)] = {uint8_t((i % 4) * 85), uint8_t((i / 4 % 8) * 36),
                                        uint8_t((i / 32) * 85), 0};
    const uint64_t from = lorvane::DibRowStride(kWidth, 24), to = lorvane::DibRowStride(kWidth, 8);
    q.pixels.assign(to * kHeight, 0);
    for (uint64_t y = 0; y < kHeight; ++y)
      for (uint64_t x = 0; x < kWidth; ++x) {
        const uint8_t* bgr = p.pixels.data() + y * from + 3 * x;
        q.pixels[y * to + x] = uint8_t(bgr[0] / 64 + 4 * (bgr[1] / 32) + 32 * (bgr[2] / 64));
      }
    return q;
  }();
  return indexed;
}

void BM_ConvertToLogo_3000x1864_24bit(benchmark::State& state) {
  ConvertEachIteration(state, BenchPicture());
}
BENCHMARK(BM_ConvertToLogo_3000x1864_24bit)->Unit(benchmark::kMillisecond);

void BM_ConvertToLogo_3000x1864_8bit(benchmark::State& state) {
  ConvertEachIteration(state, IndexedBenchPicture());
}
BENCHMARK(BM_ConvertToLogo_3000x1864_8bit)->Unit(benchmark::kMillisecond);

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

// The JPEG file's logo as lorvane-cli convert makes it (colour-map indices dithered straight
// into the raster), as it is and fitted to the paper (decoded reduced, then fitted).
void BM_JpegLogo_3000x1864(benchmark::State& state) {
  const std::string& path = BenchJpeg();
  const auto dots = uint32_t(state.range(0));
  std::vector<uint8_t> staging(lorvane::kAreaSize);
  for (auto _ : state) {
    lorvane::Result<size_t> n = lorvane::MakeLogoFromFile(path, staging, dots);
    if (!n.ok()) {
      state.SkipWithError("refused");
      break;
    }
    benchmark::DoNotOptimize(staging.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_JpegLogo_3000x1864)
    ->ArgName("fit")
    ->Arg(0)
    ->Arg(576)
    ->Arg(384)
    ->Unit(benchmark::kMillisecond);

// The ditherer's grey levels of a fitted picture, dot by dot.
std::vector<uint8_t> GreyLevels(const lorvane::DecodedPicture& p) {
  lorvane::ErrorDiffusion dither;
  const uint64_t stride = lorvane::DibRowStride(p.header.width, 24);
  std::vector<uint8_t> levels(uint64_t(p.header.width) * uint64_t(p.header.height));
  for (uint64_t j = 0; j < uint64_t(p.header.height); ++j)
    dither.GreyOfBgr(p.pixels.data() + j * stride, p.header.width,
                     levels.data() + j * uint64_t(p.header.width));
  return levels;
}

// Not a speed: the mean and the largest difference, in grey levels before dithering,
// between the reduced decode fitted to the paper and the full decode fitted to it.
void BM_ReducedJpegGreyDifference(benchmark::State& state) {
  const char* chosen = std::getenv("LORVANE_BENCH_JPEG");
  const std::string path = chosen ? chosen : BenchJpeg();
  const auto dots = uint32_t(state.range(0));
  for (auto _ : state) {
    lorvane::Result<lorvane::DecodedPicture> full = lorvane::DecodeJpegFile(path);
    if (!full.ok()) {
      state.SkipWithError("decoding failed");
      break;
    }
    lorvane::Result<lorvane::DecodedPicture> fullFitted =
        lorvane::FitPicture(full.value().header, full.value().pixels, dots);
    lorvane::Result<lorvane::DecodedPicture> reduced =
        lorvane::DecodeJpegForLogo(lorvane::InputFile(path), dots);
    if (!fullFitted.ok() || !reduced.ok()) {
      state.SkipWithError("fitting failed");
      break;
    }
    const std::vector<uint8_t> a = GreyLevels(fullFitted.value());
    const std::vector<uint8_t> b = GreyLevels(reduced.value());
    if (a.size() != b.size()) {
      state.SkipWithError("the two fitted pictures differ in size");
      break;
    }
    double sum = 0;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      const int d = std::abs(int(a[i]) - int(b[i]));
      sum += d;
      largest = std::max(largest, d);
    }
    state.counters["eighths"] =
        lorvane::JpegScaleEighths(uint64_t(full.value().header.width), dots);
    state.counters["mean_grey_diff"] = sum / double(a.size());
    state.counters["max_grey_diff"] = largest;
  }
}
BENCHMARK(BM_ReducedJpegGreyDifference)
    ->ArgName("fit")
    ->Arg(576)
    ->Arg(384)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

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

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "support/image_fixtures.h"

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <tuple>

#include "imaging/download_image.h"
#include "imaging/logo_file.h"
#include "support/test_failure.h"

namespace lorvane::testing_support {

namespace {
// Little-endian, as the bitmap headers store their fields: Put16(b, 0, 0x1234) writes 0x34 then
// 0x12.
void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
// Also little-endian: Put32 writes 0x11223344 as 44 33 22 11.
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
}  // namespace

ScratchDir::ScratchDir() {
  // A name nobody has taken: create_directory fails on one that exists.
  std::random_device random;
  // Up to 100 random names are tried; when create_directory reports a name as already taken or
  // refused, the loop draws another name.
  for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
    char name[32];
    // The mask keeps 24 random bits, printed as six hex digits.
    std::snprintf(name, sizeof name, "lorvane-test-%06x", unsigned(random() & 0xFFFFFF));
    const auto path = std::filesystem::temp_directory_path() / name;
    std::error_code error;
    if (std::filesystem::create_directory(path, error)) dir_ = path.string();
  }
  // A ScratchDir never exists without a folder: after 100 failed names the constructor throws.
  if (dir_.empty()) throw std::runtime_error("cannot make a scratch folder");
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code form keeps a folder that is gone or cannot be removed from throwing out of the
  // destructor.
  std::filesystem::remove_all(dir_, ec);
}

// `name` is joined with "/" as given, with no checks, so it may hold subfolders.
std::string ScratchDir::Path(std::string_view name) const {
  return dir_ + "/" + std::string(name);
}

std::vector<std::string> ScratchDir::Entries() const {
  std::vector<std::string> names;
  // directory_iterator gives no fixed order, hence the sort below; it throws if dir_ no longer
  // exists.
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void WriteBytes(const std::string& path, std::span<const uint8_t> bytes) {
  // trunc replaces earlier content; checking the stream after the write catches a failed open as
  // well as a failed write.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file gives empty bytes rather than an error.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteSparseFile(const std::string& path, std::span<const uint8_t> start, uint64_t size) {
  WriteBytes(path, start);
  std::error_code error;
  std::filesystem::resize_file(path, size, error);  // a hole where the file system has them
  if (error) throw std::runtime_error("cannot extend " + path);
}

Bytes BuildBmp(const BmpLayout& layout) {
  // Each row is stored padded to DibRowStride's length for this width and bit count.
  const uint64_t stride = DibRowStride(layout.width, layout.bitCount);
  Bytes pixels;
  // Rows are walked in reverse, so the bottom row is stored first.
  for (auto row = layout.rowsTopDown.rbegin(); row != layout.rowsTopDown.rend(); ++row) {
    Bytes padded = *row;
    // Padded to the row stride, unless a test gives a width no file could hold.
    if (stride < (uint64_t{1} << 26)) padded.resize(std::max<uint64_t>(stride, padded.size()), 0);
    pixels.insert(pixels.end(), padded.begin(), padded.end());
  }
  // The 14-byte file header comes first, then the info header of headerSize bytes, then 4 bytes
  // for each table entry, then the gap. Example: headerSize 40, two entries, no gap: the table
  // starts at 54 and the pixels at 62.
  const size_t tableStart = 14 + layout.headerSize;
  const size_t pixelStart = tableStart + 4 * layout.table.size() + layout.gapBeforePixels;
  // Zero-filled, so every byte not written below stays zero: the fields left out, each entry's
  // fourth byte, and the gap.
  Bytes file(pixelStart, 0);
  file[0] = 'B';
  file[1] = 'M';
  Put32(file, 10, layout.pixelOffset.value_or(uint32_t(pixelStart)));
  Put32(file, 14, layout.headerSize);
  Put32(file, 18, uint32_t(layout.width));
  Put32(file, 22, uint32_t(layout.height));
  Put16(file, 26, 1);
  Put16(file, 28, layout.bitCount);
  Put32(file, 30, layout.compression);
  // The image-size field counts the rows as padded above.
  Put32(file, 34, uint32_t(pixels.size()));
  Put32(file, 46, layout.colorsUsed);
  for (size_t i = 0; i < layout.table.size(); ++i) {
    const RgbQuad& q = layout.table[i];
    file[tableStart + 4 * i] = q.blue;
    file[tableStart + 4 * i + 1] = q.green;
    file[tableStart + 4 * i + 2] = q.red;
  }
  file.insert(file.end(), pixels.begin(), pixels.end());
  // Written last, because the real file size is known only once the pixels are appended.
  Put32(file, 2, layout.declaredSize.value_or(uint32_t(file.size())));
  return file;
}

Bytes Bmp24(int width, int height, const PixelFn& fn) {
  BmpLayout layout;
  layout.width = width;
  layout.height = height;
  layout.bitCount = 24;
  for (int y = 0; y < height; ++y) {
    Bytes row;
    for (int x = 0; x < width; ++x) {
      const Rgb c = fn(x, y);
      // Each pixel's bytes go blue, green, red.
      row.insert(row.end(), {c.b, c.g, c.r});
    }
    layout.rowsTopDown.push_back(std::move(row));
  }
  return BuildBmp(layout);
}

Bytes BusyBmp24(int i) {
  // Each `i` changes both the size and the pattern: i = 0 gives 320 x 160, i = 1 gives 384 x 168.
  return Bmp24(320 + 64 * i, 160 + 8 * i, [i](int x, int y) {
    // Each pixel is one of two colours. Example with i = 0: at (0, 0) the sum is 0 and 0 < 3, so v
    // = 0 and the colour is (0, 255, 0); at (3, 0) the sum is 3, so v = 255 and the colour is
    // (255, 128, 255).
    const uint8_t v = (x * (i + 1) + y * 3) % 7 < 3 ? 0 : 255;
    return Rgb{v, uint8_t(255 - v / 2), v};
  });
}

Picture Picture24(int width, int height, const PixelFn& fn) {
  Picture p;
  p.header.width = width;
  p.header.height = height;
  p.header.bitCount = 24;
  const uint64_t stride = DibRowStride(width, 24);
  // Zero-filled, so each row's padding bytes stay zero.
  p.pixels.assign(stride * uint64_t(height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgb c = fn(x, y);
      // Rows are stored bottom-up: with height 4, row y = 0 lands in stored row 3.
      uint8_t* px = p.pixels.data() + uint64_t(height - 1 - y) * stride + 3 * uint64_t(x);
      px[0] = c.b;
      px[1] = c.g;
      px[2] = c.r;
    }
  return p;
}

namespace {

// libjpeg's encoder with its defaults for 1 component (grey, from the red channel) or 3;
// `script` (when not empty) replaces its scan order.
void EncodeJpeg(const std::string& path, int width, int height, int components, const PixelFn& fn,
                int quality, bool progressive, const std::vector<jpeg_scan_info>& script) {
  // With jpeg_std_error's default handler, a fatal libjpeg error ends the process; only a failed
  // fopen becomes an exception.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path);
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so that must be set before it; quality, progression
  // and the scan script are set after it so that they replace its choices.
  jpeg_set_defaults(&cinfo);
  // TRUE forces baseline quantisation tables, limited to 8-bit values.
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  if (!script.empty()) {
    // libjpeg keeps only a pointer, so `script` must live until compression ends, which it does as
    // the caller's argument.
    cinfo.scan_info = script.data();
    cinfo.num_scans = int(script.size());
  }
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(size_t(width) * components);
  // next_scanline goes up by one for each row written, so `y` runs from 0 to height - 1 in order.
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = int(cinfo.next_scanline);
    for (int x = 0; x < width; ++x) {
      const Rgb c = fn(x, y);
      if (components == 1) {
        // Grey files take only the red channel.
        row[x] = c.r;
      } else {
        row[3 * x] = c.r;
        row[3 * x + 1] = c.g;
        row[3 * x + 2] = c.b;
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(file);
}

}  // namespace

void WriteJpeg(const std::string& path, int width, int height, int components, const PixelFn& fn,
               int quality, bool progressive) {
  EncodeJpeg(path, width, height, components, fn, quality, progressive, {});
}

void WriteCutJpeg(const std::string& path) {
  // x * 4 and y * 4 stay within a byte for the 64 x 64 picture: the largest is 63 * 4 = 252.
  WriteJpeg(path, 64, 64, 3, [](int x, int y) { return Rgb{uint8_t(x * 4), uint8_t(y * 4), 99}; });
  Bytes bytes = ReadBytes(path);
  // Two thirds of the bytes are kept (3000 would become 2000), which drops the end of the file.
  bytes.resize(bytes.size() * 2 / 3);
  WriteBytes(path, bytes);
}

void WriteManyScanJpeg(const std::string& path, int width, int height, const PixelFn& fn) {
  constexpr int kFirstLowBit = 10;  // the most successive approximation libjpeg accepts
  std::vector<jpeg_scan_info> script;
  for (int k = 0; k < DCTSIZE2; ++k) {
    // One component (index 0) and the single coefficient k (Ss = Se = k). The first scan sends all
    // but the low 10 bits (Ah 0, Al 10); each refinement scan then sends one more bit. That is 11
    // scans for each of the 64 coefficients: 704 scans.
    jpeg_scan_info scan{1, {0, 0, 0, 0}, k, k, 0, kFirstLowBit};
    script.push_back(scan);
    for (int bit = kFirstLowBit; bit > 0; --bit) {
      scan.Ah = bit;
      scan.Al = bit - 1;
      script.push_back(scan);
    }
  }
  // `progressive` is set, but the non-empty script replaces simple progression's scan order.
  EncodeJpeg(path, width, height, 1, fn, 90, true, script);
}

namespace {

// Big-endian, as PNG stores chunk lengths and CRCs.
uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void PutBe32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}

// libpng's write callback: it appends each block to the Bytes that png_set_write_fn registered as
// the I/O pointer.
void AppendToBytes(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Packs samples of `depth` bits (1, 2, 4, 8, 16) into one row, most significant first.
void PutSample(Bytes& row, size_t index, int depth, unsigned value) {
  if (depth == 16) {
    row[2 * index] = row[2 * index + 1] = uint8_t(value);  // v × 257
  } else if (depth == 8) {
    row[index] = uint8_t(value);
  } else {
    // Example: depth 2, index 5 gives bit 10, so byte 1 with shift 8 - 2 - 2 = 4, and the value's
    // top two bits land in bits 5 and 4. Samples are ORed in, so the row must start zeroed, as it
    // does where it is built.
    const size_t bit = index * size_t(depth);
    const unsigned shift = 8 - unsigned(depth) - unsigned(bit % 8);
    row[bit / 8] |= uint8_t((value >> (8 - depth)) << shift);
  }
}

// The samples of one pixel for `form`, each 0 … 255 (a palette form: the index).
std::vector<unsigned> Samples(const PngForm& form, Rgb c, uint8_t a, unsigned paletteIndex) {
  switch (form.colorType) {
    case PNG_COLOR_TYPE_GRAY:
      return {c.r};
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return {c.r, a};
    case PNG_COLOR_TYPE_PALETTE:
      // The index is shifted up so that PutSample's shift down returns it: at depth 4, index 3
      // becomes 48, and 48 >> 4 is 3.
      return {paletteIndex << (8 - form.bitDepth)};
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return {c.r, c.g, c.b, a};
    default:
      // Covers RGB and any colour type not listed above: three samples.
      return {c.r, c.g, c.b};
  }
}

}  // namespace

Bytes PngBytes(int width, int height, const PngForm& form, const PixelFn& fn,
               const AlphaFn& alpha) {
  // Fully opaque (255) when no alpha function is given.
  const auto opacity = [&](int x, int y) { return alpha ? alpha(x, y) : uint8_t(255); };
  // Palette entries, numbered in order of appearance.
  std::map<std::tuple<uint8_t, uint8_t, uint8_t, uint8_t>, unsigned> index;
  std::vector<png_color> colours;
  std::vector<png_byte> alphas;
  std::vector<Bytes> rows;
  // The channel count comes from a dummy pixel: 1 for grey or palette, 2 for grey with alpha, 4
  // for RGBA, 3 otherwise.
  const size_t channels = Samples(form, {}, 0, 0).size();
  for (int y = 0; y < height; ++y) {
    // Bytes per row, rounded up: width 5 with one channel at depth 2 is 10 bits, so 2 bytes.
    Bytes row((size_t(width) * channels * size_t(form.bitDepth) + 7) / 8, 0);
    for (int x = 0; x < width; ++x) {
      const Rgb c = fn(x, y);
      const uint8_t a = opacity(x, y);
      const auto key = std::make_tuple(c.r, c.g, c.b, a);
      // The key includes opacity, so one colour at two opacities takes two palette entries.
      if (form.colorType == PNG_COLOR_TYPE_PALETTE && !index.count(key)) {
        index[key] = unsigned(colours.size());
        colours.push_back({c.r, c.g, c.b});
        alphas.push_back(a);
      }
      // Only palette forms insert keys; other forms pass index 0, which Samples ignores for them.
      const auto samples = Samples(form, c, a, index.count(key) ? index[key] : 0);
      for (size_t i = 0; i < samples.size(); ++i)
        PutSample(row, size_t(x) * channels + i, form.bitDepth, samples[i]);
    }
    rows.push_back(std::move(row));
  }
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by longjmp back to this point, which frees both structures and turns the
  // error into an exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng could not write the test picture");
  }
  png_set_write_fn(png, &out, AppendToBytes, nullptr);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), form.bitDepth, form.colorType,
               form.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (form.colorType == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(png, info, colours.data(), int(colours.size()));
    // One alpha for each palette entry, in the same order as `colours`.
    if (alpha) png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
  }
  if (form.transparent) {
    const Rgb& t = *form.transparent;
    // Keys are scaled like the samples. At depth 16, 200 becomes 51400 (200 * 257). A grey depth
    // below 8 keeps the top bits: at depth 4, 200 >> 4 is 12.
    const int scale = form.bitDepth == 16 ? 257 : 1;
    png_color_16 key{};
    key.red = png_uint_16(t.r * scale);
    key.green = png_uint_16(t.g * scale);
    key.blue = png_uint_16(t.b * scale);
    key.gray = png_uint_16(form.bitDepth < 8 ? t.r >> (8 - form.bitDepth) : t.r * scale);
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  if (form.colourChunks) {
    png_set_gAMA(png, info, 1.0);
    png_set_cHRM(png, info, 0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06);
  }
  std::vector<png_bytep> pointers;
  for (Bytes& row : rows) pointers.push_back(row.data());
  // libpng needs this order: the info chunks, then all rows, then the end.
  png_write_info(png, info);
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes WithPngChunk(const Bytes& png, std::string_view type, const Bytes& data) {
  // The walk starts after the 8-byte signature. Each chunk is length (4), type (4), data, CRC (4),
  // so the next one starts 12 + length bytes later.
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = Be32(&png[at]);
    if (std::string_view(reinterpret_cast<const char*>(&png[at + 4]), 4) == type) {
      Bytes out(png.begin(), png.begin() + long(at));
      Bytes chunk(12 + data.size(), 0);
      PutBe32(chunk, 0, uint32_t(data.size()));
      std::copy(type.begin(), type.end(), chunk.begin() + 4);
      std::copy(data.begin(), data.end(), chunk.begin() + 8);
      // The CRC covers the type and the data, not the length field.
      const uLong crc = crc32(crc32(0, nullptr, 0), chunk.data() + 4, uInt(4 + data.size()));
      PutBe32(chunk, 8 + data.size(), uint32_t(crc));
      out.insert(out.end(), chunk.begin(), chunk.end());
      // Everything after the old chunk is copied unchanged, so later chunks keep their bytes.
      out.insert(out.end(), png.begin() + long(at + 12 + length), png.end());
      return out;
    }
    at += 12 + length;
  }
  throw std::runtime_error("no " + std::string(type) + " chunk");
}

Bytes LogoOfFile(const std::string& path, uint32_t fitWidth) {
  // A buffer of kAreaSize bytes for MakeLogoFromFile to fill; it is cut to the length the call
  // reports.
  Bytes staging(kAreaSize);
  const Result<size_t> logo = MakeLogoFromFile(path, staging, fitWidth);
  if (!logo.ok()) {
    // FailCurrentTest records the failure without stopping the test, so an empty logo is returned.
    FailCurrentTest("the logo of " + path + " was refused: " + logo.error().text);
    return {};
  }
  staging.resize(logo.value());
  return staging;
}

Bytes LogoHeader16x4() {
  Bytes expected(128, 0);
  const Bytes start{0x0A, 5, 1, 1, 0, 0, 0, 0, 0x0F, 0, 0x03, 0, 96, 0, 96, 0};
  std::copy(start.begin(), start.end(), expected.begin());
  for (int i = 0; i < 16; ++i)
    expected[16 + 3 * i] = expected[17 + 3 * i] = expected[18 + 3 * i] = uint8_t(15 - i);
  expected[65] = 1;
  expected[66] = 4;
  expected[68] = 1;
  return expected;
}

Bytes PcxBytes(size_t size, uint8_t bits, uint8_t fill) {
  Bytes b(size, fill);
  // Guarded writes, so sizes below 4 still give a buffer of the requested length.
  if (size > 0) b[0] = 0x0A;
  if (size > 3) b[3] = bits;
  return b;
}

std::optional<std::vector<Bytes>> PcxRasterRows(std::span<const uint8_t> pcx) {
  if (pcx.size() < 128) return std::nullopt;
  // Little-endian header fields plus one: a stored 15 gives width 16.
  const int width = (pcx[8] | pcx[9] << 8) + 1;
  const int height = (pcx[10] | pcx[11] << 8) + 1;
  const size_t perLine = size_t(pcx[66] | pcx[67] << 8);
  (void)width;
  std::vector<Bytes> rows;
  size_t i = 128;
  for (int y = 0; y < height; ++y) {
    Bytes row;
    while (row.size() < perLine) {
      if (i >= pcx.size()) return std::nullopt;
      const uint8_t b = pcx[i++];
      if (b >= 0xC0) {
        if (i >= pcx.size()) return std::nullopt;
        // A byte with its top two bits set is a run: its low six bits are the count and the next
        // byte is the value, so 0xC3 0x7F gives three 0x7F bytes.
        row.insert(row.end(), b & 0x3F, pcx[i++]);
      } else {
        row.push_back(b);
      }
    }
    if (row.size() != perLine) return std::nullopt;  // a run crossed the end of the row
    rows.push_back(std::move(row));
  }
  // Any bytes left after the last row make the whole decode fail.
  if (i != pcx.size()) return std::nullopt;
  return rows;
}

DotRows PngFileDots(std::span<const uint8_t> png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // An empty DotRows when libpng cannot read the header or, below, the pixels.
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) return {};
  DotRows dots(image.height, std::vector<bool>(image.width));
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x) dots[y][x] = grey[y * image.width + x] < 128;
  return dots;
}

DotRows PcxLogoDots(std::span<const uint8_t> pcx) {
  const auto rows = PcxRasterRows(pcx);
  if (!rows) return {};
  // The width from the header, plus one, as in PcxRasterRows.
  const size_t width = size_t(pcx[8] | pcx[9] << 8) + 1;
  DotRows dots;
  for (const Bytes& row : *rows) {
    std::vector<bool> line(width);
    // Bits are read most significant first; a clear bit is a black dot (true).
    for (size_t x = 0; x < width; ++x) line[x] = !(row[x / 8] & (0x80 >> (x % 8)));
    dots.push_back(line);
  }
  return dots;
}

}  // namespace lorvane::testing_support

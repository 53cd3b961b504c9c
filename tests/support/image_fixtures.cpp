#include "support/image_fixtures.h"

#include <jpeglib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lorvane::testing_support {

namespace {
void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
}  // namespace

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lorvane-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string ScratchDir::Path(std::string_view name) const {
  return dir_ + "/" + std::string(name);
}

std::vector<std::string> ScratchDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void WriteBytes(const std::string& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteSparseFile(const std::string& path, std::span<const uint8_t> start, uint64_t size) {
  WriteBytes(path, start);
  if (::truncate(path.c_str(), static_cast<off_t>(size)) != 0)
    throw std::runtime_error("cannot extend " + path);
}

Bytes BuildBmp(const BmpLayout& layout) {
  const uint64_t stride = DibRowStride(layout.width, layout.bitCount);
  Bytes pixels;
  for (auto row = layout.rowsTopDown.rbegin(); row != layout.rowsTopDown.rend(); ++row) {
    Bytes padded = *row;
    // Padded to the row stride, unless a test gives a width no file could hold.
    if (stride < (uint64_t{1} << 26)) padded.resize(std::max<uint64_t>(stride, padded.size()), 0);
    pixels.insert(pixels.end(), padded.begin(), padded.end());
  }
  const size_t tableStart = 14 + layout.headerSize;
  const size_t pixelStart = tableStart + 4 * layout.table.size() + layout.gapBeforePixels;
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
  Put32(file, 34, uint32_t(pixels.size()));
  Put32(file, 46, layout.colorsUsed);
  for (size_t i = 0; i < layout.table.size(); ++i) {
    const RgbQuad& q = layout.table[i];
    file[tableStart + 4 * i] = q.blue;
    file[tableStart + 4 * i + 1] = q.green;
    file[tableStart + 4 * i + 2] = q.red;
  }
  file.insert(file.end(), pixels.begin(), pixels.end());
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
      row.insert(row.end(), {c.b, c.g, c.r});
    }
    layout.rowsTopDown.push_back(std::move(row));
  }
  return BuildBmp(layout);
}

Picture Picture24(int width, int height, const PixelFn& fn) {
  Picture p;
  p.header.width = width;
  p.header.height = height;
  p.header.bitCount = 24;
  const uint64_t stride = DibRowStride(width, 24);
  p.pixels.assign(stride * uint64_t(height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgb c = fn(x, y);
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
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  if (!script.empty()) {
    cinfo.scan_info = script.data();
    cinfo.num_scans = int(script.size());
  }
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(size_t(width) * components);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = int(cinfo.next_scanline);
    for (int x = 0; x < width; ++x) {
      const Rgb c = fn(x, y);
      if (components == 1) {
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
  WriteJpeg(path, 64, 64, 3, [](int x, int y) { return Rgb{uint8_t(x * 4), uint8_t(y * 4), 99}; });
  Bytes bytes = ReadBytes(path);
  bytes.resize(bytes.size() * 2 / 3);
  WriteBytes(path, bytes);
}

void WriteManyScanJpeg(const std::string& path, int width, int height, const PixelFn& fn) {
  constexpr int kFirstLowBit = 10;  // the most successive approximation libjpeg accepts
  std::vector<jpeg_scan_info> script;
  for (int k = 0; k < DCTSIZE2; ++k) {
    jpeg_scan_info scan{1, {0, 0, 0, 0}, k, k, 0, kFirstLowBit};
    script.push_back(scan);
    for (int bit = kFirstLowBit; bit > 0; --bit) {
      scan.Ah = bit;
      scan.Al = bit - 1;
      script.push_back(scan);
    }
  }
  EncodeJpeg(path, width, height, 1, fn, 90, true, script);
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
  if (size > 0) b[0] = 0x0A;
  if (size > 3) b[3] = bits;
  return b;
}

std::optional<std::vector<Bytes>> PcxRasterRows(std::span<const uint8_t> pcx) {
  if (pcx.size() < 128) return std::nullopt;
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
        row.insert(row.end(), b & 0x3F, pcx[i++]);
      } else {
        row.push_back(b);
      }
    }
    if (row.size() != perLine) return std::nullopt;  // a run crossed the end of the row
    rows.push_back(std::move(row));
  }
  if (i != pcx.size()) return std::nullopt;
  return rows;
}

}  // namespace lorvane::testing_support

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Pictures for the image tests: bitmap files built field by field (so a test can break any
// one field), JPEG files written with libjpeg, a scratch folder, and a PCX reader that
// turns a logo back into its raster rows.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/dib_header.h"

namespace lorvane::testing_support {

using Bytes = std::vector<uint8_t>;

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string Path(std::string_view name) const;
  const std::string& dir() const { return dir_; }
  std::vector<std::string> Entries() const;  // names in the folder, sorted

 private:
  std::string dir_;
};

void WriteBytes(const std::string& path, std::span<const uint8_t> bytes);
Bytes ReadBytes(const std::string& path);
// `start`, then zeros up to `size` bytes in all, left as a hole that takes no disk: a file
// that is as large as its header claims without costing the test anything.
void WriteSparseFile(const std::string& path, std::span<const uint8_t> start, uint64_t size);

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
using PixelFn = std::function<Rgb(int x, int y)>;  // y = 0 is the top row

// A bitmap file. `rowsTopDown` are packed pixel rows without padding (the builder pads
// them to 4 bytes and stores them bottom row first). The other fields override what a
// well-formed file would hold.
struct BmpLayout {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitCount = 24;
  std::vector<RgbQuad> table;
  std::vector<Bytes> rowsTopDown;
  uint32_t headerSize = 40;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  std::optional<uint32_t> declaredSize;  // default: the real file size
  std::optional<uint32_t> pixelOffset;   // default: right after the table
  size_t gapBeforePixels = 0;            // bytes between the table and the pixels
};
Bytes BuildBmp(const BmpLayout& layout);

// A 24-bit bitmap of `fn`'s pixels, and the same pixels as a DibHeader and bottom-up rows.
Bytes Bmp24(int width, int height, const PixelFn& fn);

// The `i`th of a set of busy 24-bit pictures of a few blocks each, each with a pattern of its
// own: together more than a pseudo-terminal holds unread.
Bytes BusyBmp24(int i);

struct Picture {
  DibHeader header;
  Bytes pixels;
};
Picture Picture24(int width, int height, const PixelFn& fn);

// Writes a JPEG with libjpeg: 1 component (grey, from the red channel) or 3.
void WriteJpeg(const std::string& path, int width, int height, int components, const PixelFn& fn,
               int quality = 90, bool progressive = false);

// A colour JPEG file of 64 x 64 pixels cut short at two thirds: libjpeg decodes it with the
// warning "Premature end of JPEG file".
void WriteCutJpeg(const std::string& path);

// A progressive greyscale JPEG of as many scans as libjpeg's encoder allows (704): the DC
// coefficient and each of the 63 AC coefficients in a band of its own, sent ten bits at a
// time after a first scan. A valid file, and one that takes a scan limit to refuse.
void WriteManyScanJpeg(const std::string& path, int width, int height, const PixelFn& fn);

// A PNG file of `fn`'s pixels, written with libpng in one of its forms. Grey forms take the
// red channel (a level the depth cannot hold keeps its top bits); palette forms number the
// distinct colours in order of appearance; 16-bit samples repeat their byte (v × 257).
// Forms with an alpha channel, and palettes, take each pixel's opacity from `alpha`
// (opaque when none is given).
struct PngForm {
  int colorType = 2;  // PNG_COLOR_TYPE_RGB
  int bitDepth = 8;
  bool interlaced = false;
  // Grey and RGB forms: the one colour a tRNS chunk clears.
  std::optional<Rgb> transparent = std::nullopt;
  bool colourChunks = false;  // gAMA and cHRM chunks that a reader must not apply
};
using AlphaFn = std::function<uint8_t(int x, int y)>;
Bytes PngBytes(int width, int height, const PngForm& form, const PixelFn& fn,
               const AlphaFn& alpha = nullptr);

// The same file with chunk `type` (the first of it) replaced by `data`, its length and CRC
// made right, so that only what the chunk says is wrong. Throws when there is no such chunk.
Bytes WithPngChunk(const Bytes& png, std::string_view type, const Bytes& data);

// The logo the load command makes of the file at `path` (MakeLogoFromFile), fitted to
// `fitWidth` when it is not 0; empty, with the test failed, when the file is refused.
Bytes LogoOfFile(const std::string& path, uint32_t fitWidth = 0);

// A PCX file with bits-per-pixel byte `bits` and `size` bytes in all (at least 4).
Bytes PcxBytes(size_t size, uint8_t bits = 1, uint8_t fill = 0x5A);

// The 128-byte header of a 16 x 4 one-bit logo, written out field by field: marker, version
// 5, run-length, 1 bit; last column 15, last row 3; 96 dpi; the grey ramp colour map; one
// plane of 4 bytes a line; palette information 1.
Bytes LogoHeader16x4();

// The raster rows of a PCX logo (header fields width, height, bytes per line), decoded
// from its run-length body. Nothing when the body is malformed or the wrong length.
std::optional<std::vector<Bytes>> PcxRasterRows(std::span<const uint8_t> pcx);

// A picture's dots, row by row, true for a black dot: a PNG file as libpng's simplified
// reader sees it (empty when it cannot), and a PCX logo's raster as PcxRasterRows decodes it
// (empty when the body is malformed).
using DotRows = std::vector<std::vector<bool>>;
DotRows PngFileDots(std::span<const uint8_t> png);
DotRows PcxLogoDots(std::span<const uint8_t> pcx);

}  // namespace lorvane::testing_support

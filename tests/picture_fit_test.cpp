// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// Fitting pictures to the paper: a wider picture comes out exactly as wide as the paper with
// its height in proportion, of every depth and file type; a narrower one gives the very
// logo it gave unfitted; a one-bit PCX logo is never scaled.
#include "imaging/picture_fit.h"

#include <gtest/gtest.h>
#include <png.h>

#include <set>

#include "imaging/download_image.h"
#include "imaging/logo_file.h"
#include "imaging/pcx_reader.h"
#include "support/image_fixtures.h"

namespace lorvane {
namespace {

using testing_support::BmpLayout;
using testing_support::Bytes;
using testing_support::LogoOfFile;
using testing_support::PcxBytes;
using testing_support::Picture24;
using testing_support::PngBytes;
using testing_support::PngForm;
using testing_support::Rgb;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

TEST(PictureFit, HeightIsInProportionRoundedAndNeverZero) {
  struct Case {
    int32_t width, height;
    uint32_t dots;
    int32_t fitted;
  };
  const Case cases[] = {
      {3000, 1864, 576, 358},  // 357.9
      {600, 300, 576, 288},    // exact
      {1000, 5, 576, 3},       // 2.88
      {1000, 3, 576, 2},       // 1.728
      {1152, 1, 576, 1},       // 0.5 rounds up
      {1153, 1, 576, 1},       // 0.4996: never below one row
      {70000, 2, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FittedHeight(c.width, c.height, c.dots), c.fitted)
        << c.width << " x " << c.height << " to " << c.dots;
}

TEST(PictureFit, OnlyPicturesWiderThanThePaperAreFitted) {
  EXPECT_FALSE(NeedsFitting(5000, 0));  // no paper
  EXPECT_FALSE(NeedsFitting(576, 576));
  EXPECT_FALSE(NeedsFitting(100, 576));
  EXPECT_TRUE(NeedsFitting(577, 576));
}

// Columns of black and white, two pixels each: halving them averages each pair.
Rgb Stripes(int x, int) {
  const uint8_t v = (x / 2) % 2 ? 255 : 0;
  return Rgb{v, v, v};
}

TEST(PictureFit, AveragesTheSamplesAsTheyAre) {
  const testing_support::Picture p = Picture24(400, 10, Stripes);
  Result<DecodedPicture> fitted = FitPicture(p.header, p.pixels, 100);
  ASSERT_TRUE(fitted.ok()) << fitted.error().text;
  EXPECT_EQ(fitted.value().header.width, 100);
  EXPECT_EQ(fitted.value().header.height, 3);  // 2.5 rounds up
  EXPECT_EQ(fitted.value().header.bitCount, 24);
  // Four source columns a dot, two black and two white: mid grey, not a gamma-weighted one.
  std::set<int> levels(fitted.value().pixels.begin(), fitted.value().pixels.begin() + 300);
  EXPECT_EQ(levels, (std::set<int>{128}));
}

TEST(PictureFit, FlatColourStaysThatColour) {
  const testing_support::Picture p = Picture24(777, 333, [](int, int) {
    return Rgb{200, 100, 31};
  });
  Result<DecodedPicture> fitted = FitPicture(p.header, p.pixels, 384);
  ASSERT_TRUE(fitted.ok()) << fitted.error().text;
  const DecodedPicture& f = fitted.value();
  ASSERT_EQ(f.header.height, 165);
  EXPECT_EQ(f.pixels, Picture24(384, 165, [](int, int) { return Rgb{200, 100, 31}; }).pixels);
}

// A bitmap of `bits` per pixel whose colour table (or 16-bit words) gives `colour`
// everywhere, in a picture `width` wide.
Bytes FlatBitmap(uint16_t bits, int width, int height) {
  BmpLayout layout;
  layout.width = width;
  layout.height = height;
  layout.bitCount = bits;
  const RgbQuad entry{40, 160, 200, 0};  // blue, green, red
  if (bits <= 8) layout.table.assign(size_t(1) << bits, entry);
  const uint64_t rowBytes = (uint64_t(width) * bits + 7) / 8;
  for (int y = 0; y < height; ++y) {
    Bytes row(rowBytes, 0);
    if (bits == 16)
      for (int x = 0; x < width; ++x) {
        const unsigned word = (200 >> 3) << 10 | (160 >> 3) << 5 | (40 >> 3);
        row[2 * size_t(x)] = uint8_t(word);
        row[2 * size_t(x) + 1] = uint8_t(word >> 8);
      }
    if (bits == 24)
      for (int x = 0; x < width; ++x) {
        row[3 * size_t(x)] = 40;
        row[3 * size_t(x) + 1] = 160;
        row[3 * size_t(x) + 2] = 200;
      }
    layout.rowsTopDown.push_back(row);
  }
  return testing_support::BuildBmp(layout);
}

class FitDepth : public testing::TestWithParam<uint16_t> {};

// Every depth becomes the same flat colour at the paper's width; the logo is that wide.
TEST_P(FitDepth, ScalesEveryDepthToThePaperWidth) {
  const uint16_t bits = GetParam();
  ScratchDir dir;
  WriteBytes(dir.Path("flat.bmp"), FlatBitmap(bits, 1001, 250));
  WriteBytes(dir.Path("same.bmp"), FlatBitmap(24, 384, 96));
  const Bytes logo = LogoOfFile(dir.Path("flat.bmp"), 384);
  EXPECT_EQ(PcxDotSize(logo).width, 384u);
  EXPECT_EQ(PcxDotSize(logo).height, 96u);  // 95.9
  // The 16-bit levels step by 8, and 200, 160 and 40 are steps: the same colour as the others.
  EXPECT_EQ(logo, LogoOfFile(dir.Path("same.bmp")));
}

INSTANTIATE_TEST_SUITE_P(Depths, FitDepth, testing::Values(1, 4, 8, 16, 24));

TEST(PictureFit, WiderPicturesOfEveryTypeComeOutExactlyAsWideAsThePaper) {
  ScratchDir dir;
  const auto fn = [](int x, int y) { return Rgb{uint8_t(x), uint8_t(y * 3), uint8_t(x ^ y)}; };
  WriteBytes(dir.Path("p.bmp"), testing_support::Bmp24(1000, 700, fn));
  testing_support::WriteJpeg(dir.Path("p.jpg"), 1000, 700, 3, fn);
  WriteBytes(dir.Path("p.png"), PngBytes(1000, 700, PngForm{}, fn));
  for (const char* name : {"p.bmp", "p.jpg", "p.png"}) {
    const DotSize size = PcxDotSize(LogoOfFile(dir.Path(name), 576));
    EXPECT_EQ(size.width, 576u) << name;
    EXPECT_EQ(size.height, 403u) << name;  // 403.2
  }
}

TEST(PictureFit, PicturesNoWiderThanThePaperGiveTheirUnfittedLogo) {
  ScratchDir dir;
  const auto fn = [](int x, int y) { return Rgb{uint8_t(x * 3), uint8_t(y * 5), uint8_t(x + y)}; };
  WriteBytes(dir.Path("narrow.bmp"), testing_support::Bmp24(300, 80, fn));
  WriteBytes(dir.Path("exact.bmp"), testing_support::Bmp24(384, 80, fn));
  testing_support::WriteJpeg(dir.Path("narrow.jpg"), 300, 80, 3, fn);
  WriteBytes(dir.Path("narrow.png"), PngBytes(300, 80, PngForm{}, fn));
  for (const char* name : {"narrow.bmp", "exact.bmp", "narrow.jpg", "narrow.png"}) {
    const Bytes unfitted = LogoOfFile(dir.Path(name));
    ASSERT_FALSE(unfitted.empty()) << name;
    EXPECT_EQ(LogoOfFile(dir.Path(name), 384), unfitted) << name;
  }
}

TEST(PictureFit, OneBitPcxLogoIsNeverScaled) {
  ScratchDir dir;
  const Bytes pcx = PcxBytes(5000, 1, 0x21);
  WriteBytes(dir.Path("wide.pcx"), pcx);
  EXPECT_EQ(LogoOfFile(dir.Path("wide.pcx"), 8), pcx);
}

TEST(PictureFit, RefusesWhatTheConverterRefuses) {
  const testing_support::Picture p = Picture24(100, 10, Stripes);
  DibHeader deep = p.header;
  deep.bitCount = 32;
  Result<DecodedPicture> depth = FitPicture(deep, p.pixels, 50);
  ASSERT_FALSE(depth.ok());
  EXPECT_EQ(depth.error().text, "\r\nNot supported 32bits image file\r\n");

  Result<DecodedPicture> shortRows =
      FitPicture(p.header, std::span(p.pixels).first(p.pixels.size() - 1), 50);
  ASSERT_FALSE(shortRows.ok());
  EXPECT_EQ(shortRows.error().text, "the pixel data is shorter than the picture");

  // One bit a pixel takes little room as it is, but would pass the decoders' limit once
  // expanded to 24 bits for scaling.
  DibHeader oneBit = p.header;
  oneBit.bitCount = 1;
  oneBit.width = 3000;
  oneBit.height = 1865;
  const Bytes bits(DibRowStride(3000, 1) * 1865, 0);
  Result<DecodedPicture> large = FitPicture(oneBit, bits, 576);
  ASSERT_FALSE(large.ok());
  EXPECT_EQ(large.error().text, "the picture is too large to scale (3000 x 1865 pixels)");
}

// The fit takes no picture that could not be a logo as it is: a side over 65536 is refused
// from the header alone, before the resizer sets up for it, as it is without fitting.
TEST(PictureFit, HoldsEveryPictureToTheLogoSidesBeforeScaling) {
  struct Case {
    int32_t width, height;
    uint16_t bits;
    const char* refusal;  // null: fittable
  };
  const Case cases[] = {
      {3'000'000, 1, 24,
       "the picture is 3000000 x 1 pixels; a logo is at most 65536 on either side"},
      {65537, 2, 1, "the picture is 65537 x 2 pixels; a logo is at most 65536 on either side"},
      {600, 65537, 8, "the picture is 600 x 65537 pixels; a logo is at most 65536 on either side"},
      {65536, 1, 24, nullptr},
      {600, 65536, 24, nullptr},
  };
  for (const Case& c : cases) {
    DibHeader header;
    header.width = c.width;
    header.height = c.height;
    header.bitCount = c.bits;
    const Result<Done> fittable = CheckFittablePicture(header);
    EXPECT_EQ(fittable.ok(), c.refusal == nullptr) << c.width << " x " << c.height;
    if (c.refusal && !fittable.ok()) {
      EXPECT_EQ(fittable.error().text, c.refusal);
    }
  }
}

// A bitmap file too wide for a logo gives the same refusal with a paper width as without.
TEST(PictureFit, AFileTooWideForALogoIsRefusedAlikeWithAndWithoutAPaperWidth) {
  ScratchDir dir;
  BmpLayout layout;
  layout.width = 70000;
  layout.height = 1;
  layout.bitCount = 1;
  layout.table = {RgbQuad{0, 0, 0, 0}, RgbQuad{255, 255, 255, 0}};
  layout.rowsTopDown = {Bytes(70000 / 8, 0x0F)};
  WriteBytes(dir.Path("wide.bmp"), testing_support::BuildBmp(layout));
  Bytes staging(kAreaSize);
  const Result<size_t> plain = MakeLogoFromFile(dir.Path("wide.bmp"), staging);
  const Result<size_t> fitted = MakeLogoFromFile(dir.Path("wide.bmp"), staging, 384);
  ASSERT_FALSE(plain.ok());
  ASSERT_FALSE(fitted.ok());
  EXPECT_EQ(fitted.error().text, plain.error().text);
  EXPECT_EQ(plain.error().text,
            "the picture is 70000 x 1 pixels; a logo is at most 65536 on either side");
}

// The scaled picture is held to a logo's limits before any scaling, so a picture whose
// fitted logo no slot could take is refused from its header, before its pixels are looked at.
TEST(PictureFit, RefusesFromTheHeaderAFittedPictureNoLogoCouldTake) {
  DibHeader header;
  header.width = 40000;
  header.height = 1000;
  header.bitCount = 24;
  const Result<DecodedPicture> fitted = FitPicture(header, {}, 39999);
  ASSERT_FALSE(fitted.ok());
  EXPECT_EQ(fitted.error().text,
            "its one-bit raster takes 5000000 bytes, more than the 4456448 a logo may take");
}

}  // namespace
}  // namespace lorvane

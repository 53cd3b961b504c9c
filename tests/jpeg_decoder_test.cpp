// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <tuple>

#include "imaging/dither.h"
#include "imaging/download_image.h"
#include "imaging/logo_converter.h"
#include "imaging/picture_fit.h"
#include "support/image_fixtures.h"

namespace lorvane {
namespace {

using testing_support::Bytes;
using testing_support::ReadBytes;
using testing_support::Rgb;
using testing_support::ScratchDir;
using testing_support::WriteBytes;
using testing_support::WriteJpeg;

TEST(JpegDecoder, GreyPictureGivesEqualTriplesInPaddedBottomUpRows) {
  ScratchDir dir;
  const std::string path = dir.Path("grey.jpg");
  // Top row dark, bottom row light; width 5 gives rows of 16 bytes.
  WriteJpeg(
      path, 5, 16, 1,
      [](int, int y) {
        return Rgb{uint8_t(y < 8 ? 20 : 230), 0, 0};
      },
      95);
  Result<DecodedPicture> r = DecodeJpegFile(path);
  ASSERT_TRUE(r.ok()) << r.error().text;
  const DecodedPicture& p = r.value();
  EXPECT_EQ(p.header.width, 5);
  EXPECT_EQ(p.header.height, 16);
  EXPECT_EQ(p.header.bitCount, 24);
  EXPECT_EQ(p.header.compression, 0u);
  ASSERT_EQ(p.pixels.size(), 16u * 16u);
  for (int row = 0; row < 16; ++row) {
    const uint8_t* line = p.pixels.data() + 16 * row;
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(line[3 * x], line[3 * x + 1]);
      EXPECT_EQ(line[3 * x], line[3 * x + 2]);
      // Row 0 is the bottom of the picture: light.
      EXPECT_EQ(line[3 * x] > 128, row < 8) << "row " << row << " x " << x;
    }
    EXPECT_EQ(line[15], 0);  // fill byte untouched
  }
}

TEST(JpegDecoder, ColourPictureIsQuantisedToAtMost128Colours) {
  ScratchDir dir;
  const std::string path = dir.Path("colour.jpg");
  WriteJpeg(path, 96, 64, 3, [](int x, int y) {
    return Rgb{uint8_t(x * 2 + y), uint8_t((x * y) % 256), uint8_t(255 - y * 3)};
  });
  Result<DecodedPicture> r = DecodeJpegFile(path);
  ASSERT_TRUE(r.ok()) << r.error().text;
  const DecodedPicture& p = r.value();
  std::set<std::tuple<uint8_t, uint8_t, uint8_t>> colours;
  const size_t stride = 96 * 3;
  for (int row = 0; row < 64; ++row)
    for (int x = 0; x < 96; ++x) {
      const uint8_t* px = p.pixels.data() + row * stride + 3 * x;
      colours.insert({px[0], px[1], px[2]});
    }
  EXPECT_LE(colours.size(), 128u);
  EXPECT_GT(colours.size(), 16u);
}

TEST(JpegDecoder, ColoursComeOutBlueGreenRed) {
  ScratchDir dir;
  const std::string path = dir.Path("red-over-blue.jpg");
  WriteJpeg(
      path, 16, 16, 3,
      [](int, int y) {
        return y < 8 ? Rgb{250, 0, 0} : Rgb{0, 0, 250};
      },
      100);
  Result<DecodedPicture> r = DecodeJpegFile(path);
  ASSERT_TRUE(r.ok());
  const uint8_t* bottom = r.value().pixels.data();         // blue
  const uint8_t* top = r.value().pixels.data() + 15 * 48;  // red
  EXPECT_GT(bottom[0], 200);
  EXPECT_LT(bottom[2], 50);
  EXPECT_GT(top[2], 200);
  EXPECT_LT(top[0], 50);
}

TEST(JpegDecoder, ProgressiveFilesDecodeLikeBaselineOnes) {
  ScratchDir dir;
  const auto fn = [](int x, int y) { return Rgb{uint8_t(x * 9), uint8_t(y * 9), 128}; };
  WriteJpeg(dir.Path("p.jpg"), 24, 24, 1, fn, 90, true);
  Result<DecodedPicture> r = DecodeJpegFile(dir.Path("p.jpg"));
  ASSERT_TRUE(r.ok()) << r.error().text;
  EXPECT_EQ(r.value().header.width, 24);
}

// 3000 × 1864 passes the size test (1863 × 9000 + 9003 = 16,776,003); 1865 rows fail
// (16,785,003), before any row is decoded.
TEST(JpegDecoder, SizeLimitSitsBetween1864And1865RowsOf3000) {
  ScratchDir dir;
  const auto flat = [](int, int) { return Rgb{90, 90, 90}; };
  WriteJpeg(dir.Path("fits.jpg"), 3000, 1864, 1, flat, 50);
  Result<DecodedPicture> fits = DecodeJpegFile(dir.Path("fits.jpg"));
  ASSERT_TRUE(fits.ok()) << fits.error().text;
  EXPECT_EQ(fits.value().pixels.size(), 9000u * 1864u);

  WriteJpeg(dir.Path("large.jpg"), 3000, 1865, 3, flat, 50);
  Result<DecodedPicture> large = DecodeJpegFile(dir.Path("large.jpg"));
  ASSERT_FALSE(large.ok());
  EXPECT_EQ(large.error().text, "Out of memory!");
  EXPECT_EQ(large.error().caption, "Image Size Error!");
  EXPECT_TRUE(large.error().warningIcon);
  EXPECT_FALSE(large.error().isReason);
}

TEST(JpegDecoder, NotAJpegIsRefusedWithLibjpegsReason) {
  ScratchDir dir;
  WriteBytes(dir.Path("text.jpg"), Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
  Result<DecodedPicture> r = DecodeJpegFile(dir.Path("text.jpg"));
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.error().isReason);
  EXPECT_NE(r.error().text.find("cannot decode it as a JPEG file ("), std::string::npos)
      << r.error().text;
  EXPECT_GT(r.error().text.size(), std::string("cannot decode it as a JPEG file ()").size());

  Result<DecodedPicture> missing = DecodeJpegFile(dir.Path("missing.jpg"));
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().text.find("cannot open"), std::string::npos);
}

TEST(JpegDecoder, TruncatedFileDecodesWithoutPrintingAWarning) {
  ScratchDir dir;
  testing_support::WriteCutJpeg(dir.Path("cut.jpg"));
  ::testing::internal::CaptureStderr();
  Result<DecodedPicture> r = DecodeJpegFile(dir.Path("cut.jpg"));
  const std::string printed = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(r.ok()) << r.error().text;
  EXPECT_EQ(r.value().header.height, 64);
  EXPECT_EQ(printed, "");
  // Kept for the front end to show, as libjpeg's default handling would have shown it.
  EXPECT_EQ(r.value().warnings, std::vector<std::string>{"Premature end of JPEG file"});
}

// Hundreds of scans in a small file: refused before they are decoded. The usual
// progressive file of ten scans still decodes (above).
TEST(JpegDecoder, AFileOfMoreThan500ScansIsRefused) {
  ScratchDir dir;
  const auto fn = [](int x, int y) { return Rgb{uint8_t(x * 16 + y), 0, 0}; };
  testing_support::WriteManyScanJpeg(dir.Path("scans.jpg"), 16, 16, fn);
  Result<DecodedPicture> r = DecodeJpegFile(dir.Path("scans.jpg"));
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.error().isReason);
  EXPECT_EQ(r.error().text, "it has more than 500 scans, more than any picture needs");
}

// Reduced decoding for a picture fitted to the paper: the smallest of libjpeg's M/8 whose
// width (rounded up, as libjpeg rounds) still reaches the paper.
TEST(JpegScale, IsTheSmallestEighthStillAsWideAsThePaper) {
  struct Case {
    uint64_t width;
    uint32_t dots;
    int eighths;
  };
  const Case cases[] = {
      {3000, 576, 2},  // 375 is too narrow, 750 is not
      {3000, 375, 1},  // exactly one eighth
      {3000, 376, 2},  //
      {4607, 576, 1},  // 575.9 rounds up to 576
      {4600, 576, 2},  // 575 does not reach it
      {1000, 576, 5},  // 625; four eighths give 500
      {1153, 576, 4},  // 576.5 rounds up to 577
      {658, 576, 7},   // 575.75 rounds up to 576
      {600, 576, 8},   // seven eighths give 525: full size
      {577, 576, 8},   //
      {576, 576, 8},   // not wider than the paper: as it is
      {300, 576, 8},   //
      {5000, 0, 8},    // no paper
      {65500, 8, 1},   //
  };
  for (const Case& c : cases)
    EXPECT_EQ(JpegScaleEighths(c.width, c.dots), c.eighths) << c.width << " to " << c.dots;
}

Rgb Smooth(int x, int y) {
  return Rgb{uint8_t(128 + 100 * std::sin(x / 37.0)), uint8_t(y * 255 / 700),
             uint8_t(128 + 90 * std::cos((x + y) / 53.0))};
}

TEST(JpegDecoder, AFittedPictureIsDecodedAtTheChosenEighths) {
  ScratchDir dir;
  WriteJpeg(dir.Path("p.jpg"), 1000, 700, 3, Smooth);
  for (const bool indexed : {false, true}) {
    Result<DecodedPicture> r = DecodeJpeg(InputFile(dir.Path("p.jpg")), {576, indexed});
    ASSERT_TRUE(r.ok()) << r.error().text;
    EXPECT_EQ(r.value().header.width, 625);   // 5/8 of 1000
    EXPECT_EQ(r.value().header.height, 438);  // 5/8 of 700, rounded up
  }
}

// The picture is held to the size limit at its full size, whether it is reduced or not.
TEST(JpegDecoder, TheSizeLimitHoldsAPictureToBeReducedAtItsFullSize) {
  ScratchDir dir;
  WriteJpeg(
      dir.Path("large.jpg"), 3000, 1865, 1,
      [](int, int) {
        return Rgb{90, 90, 90};
      },
      50);
  Result<DecodedPicture> large = DecodeJpegForLogo(InputFile(dir.Path("large.jpg")), 576);
  ASSERT_FALSE(large.ok());
  EXPECT_EQ(large.error().text, "Out of memory!");
  EXPECT_EQ(large.error().caption, "Image Size Error!");
}

// Rows of colour-map indices carry the very colours of the blue-green-red rows.
TEST(JpegDecoder, IndexedRowsGiveTheColoursOfTheBlueGreenRedRows) {
  ScratchDir dir;
  const auto fn = [](int x, int y) {
    return Rgb{uint8_t(x * 9 + y), uint8_t((x * y) % 256), uint8_t(255 - y * 4)};
  };
  for (const int components : {1, 3})
    for (const int width : {1, 5, 8, 61}) {
      const std::string path = dir.Path("p.jpg");
      WriteJpeg(path, width, 40, components, fn);
      Result<DecodedPicture> bgr = DecodeJpeg(InputFile(path));
      Result<DecodedPicture> indexed = DecodeJpeg(InputFile(path), {0, true});
      ASSERT_TRUE(bgr.ok() && indexed.ok());
      const DecodedPicture& p = indexed.value();
      ASSERT_EQ(p.header.bitCount, 8);
      ASSERT_EQ(p.header.width, width);
      ASSERT_EQ(p.pixels.size(), DibRowStride(width, 8) * 40);
      for (uint64_t row = 0; row < 40; ++row)
        for (uint64_t x = 0; x < uint64_t(width); ++x) {
          const RgbQuad& q = p.header.colorTable[p.pixels[row * DibRowStride(width, 8) + x]];
          const uint8_t* px = bgr.value().pixels.data() + row * DibRowStride(width, 24) + 3 * x;
          ASSERT_EQ((Rgb{q.red, q.green, q.blue}), (Rgb{px[2], px[1], px[0]}))
              << components << " components, width " << width << ", row " << row << ", x " << x;
        }
    }
}

// The logo of the picture as the decoder gives it to the converter for a logo, and as the
// plain road gives it: blue-green-red rows, fitted by the fit step when wider than `dots`.
Bytes LogoOf(const DecodedPicture& p) {
  Bytes out(kAreaSize);
  Result<size_t> n = ConvertToLogo(p.header, p.pixels, out);
  EXPECT_TRUE(n.ok()) << n.error().text;
  out.resize(n.ok() ? n.value() : 0);
  return out;
}

Bytes PlainRoadLogo(const std::string& path, uint32_t dots) {
  Result<DecodedPicture> decoded = DecodeJpegFile(path);
  EXPECT_TRUE(decoded.ok());
  if (!decoded.ok()) return {};
  if (!NeedsFitting(decoded.value().header.width, dots)) return LogoOf(decoded.value());
  Result<DecodedPicture> fitted = FitPicture(decoded.value().header, decoded.value().pixels, dots);
  EXPECT_TRUE(fitted.ok());
  return fitted.ok() ? LogoOf(fitted.value()) : Bytes{};
}

// Without a reduction (no paper, a picture no wider than it, or too little wider for a
// smaller eighth) the logo is byte for byte the one the plain road makes.
TEST(JpegDecoder, WithoutAReductionTheLogoIsThePlainRoadsLogo) {
  struct Case {
    int width, height, components;
    bool progressive;
    uint32_t dots;
  };
  const Case cases[] = {
      {1, 9, 3, false, 0},      {13, 7, 1, false, 0},     {64, 48, 3, false, 0},
      {301, 97, 3, true, 0},    {301, 97, 1, false, 0},   {300, 80, 3, false, 384},
      {384, 80, 3, false, 384}, {600, 90, 3, false, 576}, {600, 90, 1, true, 576},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.Path("p.jpg");
    WriteJpeg(path, c.width, c.height, c.components, Smooth, 90, c.progressive);
    Result<DecodedPicture> forLogo = DecodeJpegForLogo(InputFile(path), c.dots);
    ASSERT_TRUE(forLogo.ok()) << forLogo.error().text;
    EXPECT_EQ(LogoOf(forLogo.value()), PlainRoadLogo(path, c.dots))
        << c.width << " x " << c.height << ", " << c.components << " components, to " << c.dots;
  }
}

// The ditherer's grey levels of a 24-bit picture, row after row.
std::vector<int> GreyLevels(const DecodedPicture& p) {
  ErrorDiffusion dither;
  std::vector<uint8_t> row(size_t(p.header.width));
  std::vector<int> levels;
  const uint64_t stride = DibRowStride(p.header.width, 24);
  for (uint64_t j = 0; j < uint64_t(p.header.height); ++j) {
    dither.GreyOfBgr(p.pixels.data() + j * stride, p.header.width, row.data());
    levels.insert(levels.end(), row.begin(), row.end());
  }
  return levels;
}

// A reduced decode fitted to the paper shows the picture the full decode fitted to it
// shows: the same size (the full picture's proportions, though the reduced one is a row
// taller) and nearly the same grey levels before dithering.
TEST(JpegDecoder, AReducedDecodeFitsToNearlyTheFullDecodesGreyLevels) {
  struct Case {
    int width, height, components;
    uint32_t dots;
    int32_t fittedHeight;
  };
  const Case cases[] = {
      {1000, 700, 3, 576, 403},  // five eighths
      {1000, 700, 1, 384, 269},  // three eighths
      {658, 30, 3, 576, 26},     // seven eighths: 576 x 27, one row more than 26.3 rounds to
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.Path("p.jpg");
    WriteJpeg(path, c.width, c.height, c.components, Smooth, 90);
    Result<DecodedPicture> reduced = DecodeJpegForLogo(InputFile(path), c.dots);
    Result<DecodedPicture> full = DecodeJpegFile(path);
    ASSERT_TRUE(reduced.ok() && full.ok());
    Result<DecodedPicture> fullFitted =
        FitPicture(full.value().header, full.value().pixels, c.dots);
    ASSERT_TRUE(fullFitted.ok());
    ASSERT_EQ(reduced.value().header.width, int32_t(c.dots));
    ASSERT_EQ(reduced.value().header.height, c.fittedHeight);
    ASSERT_EQ(fullFitted.value().header.height, c.fittedHeight);
    const std::vector<int> a = GreyLevels(reduced.value()), b = GreyLevels(fullFitted.value());
    ASSERT_EQ(a.size(), b.size());
    double sum = 0;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      sum += std::abs(a[i] - b[i]);
      largest = std::max(largest, std::abs(a[i] - b[i]));
    }
    // Colour pictures differ most: the quantiser's own dithering is averaged away in a full
    // picture, not in a reduced one. A picture upside down or shifted differs by tens.
    EXPECT_LT(sum / double(a.size()), 4.0) << c.width << " to " << c.dots;
    EXPECT_LT(largest, 64) << c.width << " to " << c.dots;
  }
}

// A damaged file's warning survives the reduction and the fit.
TEST(JpegDecoder, AFittedPictureKeepsTheWarning) {
  ScratchDir dir;
  testing_support::WriteCutJpeg(dir.Path("cut.jpg"));  // 64 x 64
  Result<DecodedPicture> r = DecodeJpegForLogo(InputFile(dir.Path("cut.jpg")), 20);
  ASSERT_TRUE(r.ok()) << r.error().text;
  EXPECT_EQ(r.value().header.width, 20);
  EXPECT_EQ(r.value().warnings, std::vector<std::string>{"Premature end of JPEG file"});
}

}  // namespace
}  // namespace lorvane

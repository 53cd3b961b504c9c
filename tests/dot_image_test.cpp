// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// A logo's dots: read back from its PCX file as the printer reads it, rendered one pixel a
// dot, written as a one-bit PNG file that shows exactly those dots, and its size in words.
#include "imaging/dot_image.h"

#include <gtest/gtest.h>

#include "imaging/download_image.h"
#include "imaging/logo_converter.h"
#include "imaging/pcx_reader.h"
#include "imaging/png_writer.h"
#include "support/image_fixtures.h"

namespace lorvane {
namespace {

using testing_support::Bytes;
using testing_support::LogoHeader16x4;
using testing_support::PcxLogoDots;
using testing_support::Picture24;
using testing_support::PngFileDots;
using testing_support::Rgb;

// Makes a 24-bit picture from a fixed formula, converts it into a kAreaSize buffer and cuts it to
// the length ConvertToLogo reports. A failed conversion is recorded by EXPECT_TRUE and leaves the
// buffer empty.
Bytes ConvertedLogo(int width, int height) {
  const testing_support::Picture p = Picture24(width, height, [](int x, int y) {
    return Rgb{uint8_t(x * 9 + y), uint8_t(y * 21), uint8_t((x * y) & 0xFF)};
  });
  Bytes out(kAreaSize);
  const Result<size_t> n = ConvertToLogo(p.header, p.pixels, out);
  EXPECT_TRUE(n.ok());
  out.resize(n.ok() ? n.value() : 0);
  return out;
}

TEST(DotImage, PngOfALogoShowsExactlyItsDots) {
  // For each size the rendering is checked against an independent PCX decode three ways: width and
  // height, IsBlack at every dot, and the PNG's decoded pixels. Widths 45 and 129 are not
  // multiples of eight, and 1 x 1 is a single dot.
  for (const auto& [width, height] : {std::pair{45, 17}, {8, 3}, {1, 1}, {129, 40}}) {
    const Bytes logo = ConvertedLogo(width, height);
    const auto dots = RenderLogo(logo);
    ASSERT_TRUE(std::holds_alternative<DotImage>(dots)) << std::get<std::string>(dots);
    const DotImage& image = std::get<DotImage>(dots);
    EXPECT_EQ(image.width, uint32_t(width));
    EXPECT_EQ(image.height, uint32_t(height));
    const Result<std::vector<uint8_t>> png = EncodeDotsPng(image);
    ASSERT_TRUE(png.ok()) << png.error().text;
    const auto expected = PcxLogoDots(logo);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(PngFileDots(png.value()), expected) << width << " x " << height;
    for (uint32_t y = 0; y < image.height; ++y)
      for (uint32_t x = 0; x < image.width; ++x)
        ASSERT_EQ(image.IsBlack(x, y), expected[y][x]) << x << ", " << y;
  }
}

TEST(DotImage, PaperPastTheLastDotIsWhiteWhateverTheRasterHolds) {
  // 12 dots wide; the raster's padding holds black (0) and stray white bits.
  PcxPicture raster{12, 2, 4, {0x0F, 0x30, 0x00, 0xAA, 0xF0, 0x05, 0x55, 0x00}};
  // Each raster row holds four bytes, of which twelve dots need two. Row 0's 0x0F, 0x30 keep their
  // first twelve bits and the last four become 1, giving 0x0F, 0x3F. Row 1's 0xF0, 0x05 likewise
  // give 0xF0, 0x0F, and bytes three and four of each row are dropped.
  const DotImage dots = RenderDots(raster);
  EXPECT_EQ(dots.bytesPerRow, 2u);
  EXPECT_EQ(dots.rows, (Bytes{0x0F, 0x3F, 0xF0, 0x0F}));
}

TEST(DotImage, PngFileIsOneBitGreyOfTheLogosSize) {
  const DotImage dots = std::get<DotImage>(RenderLogo(ConvertedLogo(70, 9)));
  const Result<std::vector<uint8_t>> png = EncodeDotsPng(dots);
  ASSERT_TRUE(png.ok());
  const std::vector<uint8_t>& f = png.value();
  // The eight signature bytes and the IHDR chunk's length and type put its 13 data bytes at offset
  // 16. More than 33 bytes means the signature and the whole 25-byte chunk are there.
  ASSERT_GT(f.size(), 33u);
  // IHDR: width 70, height 9, depth 1, colour type 0 (grey), not interlaced.
  EXPECT_EQ(Bytes(f.begin() + 16, f.begin() + 29), (Bytes{0, 0, 0, 70, 0, 0, 0, 9, 1, 0, 0, 0, 0}));
}

TEST(DotImage, NoDotsCannotBeWritten) {
  const Result<std::vector<uint8_t>> png = EncodeDotsPng(DotImage{});
  ASSERT_FALSE(png.ok());
  // An empty DotImage is refused with this exact error text.
  EXPECT_EQ(png.error().text, "cannot make its PNG file (no dots to write)");
}

TEST(DotImage, SizeInDotsAndMillimetresAtEightDotsAMillimetre) {
  // Millimetres are dots divided by 8, rounded half up to one decimal. For example, 358 / 8 =
  // 44.75 gives 44.8, and 5 / 8 = 0.625 gives 0.6; 65536 dots are still shown in full.
  const std::pair<std::pair<uint32_t, uint32_t>, std::string> cases[] = {
      {{576, 358}, "576 x 358 dots (72.0 x 44.8 mm at 8 dots/mm)"},
      {{384, 4}, "384 x 4 dots (48.0 x 0.5 mm at 8 dots/mm)"},
      {{1, 3}, "1 x 3 dots (0.1 x 0.4 mm at 8 dots/mm)"},  // 0.125 and 0.375, half up
      {{5, 65536}, "5 x 65536 dots (0.6 x 8192.0 mm at 8 dots/mm)"},
  };
  for (const auto& [size, text] : cases) EXPECT_EQ(DotSizeText(size.first, size.second), text);
}

// ---- reading logos back ----

TEST(PcxReader, ReadsTheRowsAndTheFilesLength) {
  Bytes logo = LogoHeader16x4();
  // The third row's last byte and the fourth row's first are one run, as the printer allows.
  const Bytes body{0xC2, 0x55, 0xC2, 0x00, 0xC2, 0xAA, 0xC2,
                   0x00, 0xC3, 0x12, 0xC2, 0x12, 0xC3, 0xFE};
  logo.insert(logo.end(), body.begin(), body.end());
  logo.insert(logo.end(), {0, 0, 0});  // zero fill after the logo
  const auto read = ReadPcx(logo, true);
  ASSERT_TRUE(std::holds_alternative<PcxRead>(read)) << std::get<std::string>(read);
  const PcxRead& r = std::get<PcxRead>(read);
  // The file size is the 128-byte header plus the compressed body; the zero fill after it is not
  // counted.
  EXPECT_EQ(r.fileSize, 128u + body.size());
  EXPECT_EQ(r.picture.width, 16u);
  EXPECT_EQ(r.picture.height, 4u);
  EXPECT_EQ(r.picture.rows, (Bytes{0x55, 0x55, 0, 0, 0xAA, 0xAA, 0, 0, 0x12, 0x12, 0x12, 0x12, 0x12,
                                   0xFE, 0xFE, 0xFE}));
}

TEST(PcxReader, RefusesWhatIsNotAOneBitLogo) {
  const Bytes header = LogoHeader16x4();
  const auto with = [&](size_t at, uint8_t value) {
    Bytes b = header;
    b[at] = value;
    b.insert(b.end(), {0xC8, 0x00, 0xC8, 0x00});
    return b;
  };
  // Each case breaks one thing. Offset 0 is the mark, 3 the bits per pixel, 65 the plane count,
  // and 66 a row length of one byte, too short for 16 dots. The bare header has no body at all.
  // RenderLogo must refuse each too.
  const std::pair<Bytes, std::string> cases[] = {
      {Bytes(100, 0x0A), "shorter than a PCX header"}, {with(0, 0x0B), "no PCX mark"},
      {with(3, 8), "not one bit per pixel"},           {with(65, 0), "unexpected number of planes"},
      {with(66, 1), "rows shorter than the width"},    {header, "rows cut short"},
  };
  for (const auto& [bytes, error] : cases) {
    const auto read = ReadPcx(bytes, true);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << error;
    EXPECT_EQ(std::get<std::string>(read), error);
    EXPECT_TRUE(std::holds_alternative<std::string>(RenderLogo(bytes))) << error;
  }
  // PcxDotSize gives width 0 for data shorter than a header. It reads the width from the header
  // alone even when the body is missing.
  EXPECT_EQ(PcxDotSize(Bytes(10, 0x0A)).width, 0u);
  EXPECT_EQ(PcxDotSize(header).width, 16u);
}

}  // namespace
}  // namespace lorvane

#include "imaging/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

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

}  // namespace
}  // namespace lorvane

#include "imaging/logo_converter.h"

#include <gtest/gtest.h>

#include <vector>

#include "imaging/download_image.h"
#include "imaging/pcx_writer.h"
#include "support/image_fixtures.h"

namespace lorvane {
namespace {

using testing_support::Bytes;
using testing_support::PcxRasterRows;
using testing_support::Picture;
using testing_support::Picture24;
using testing_support::Rgb;

Result<size_t> Convert(const DibHeader& h, const Bytes& pixels, Bytes& out) {
  out.assign(kAreaSize, 0xEE);
  return ConvertToLogo(h, pixels, out);
}

Bytes Logo(const Picture& p) {
  Bytes out;
  Result<size_t> n = Convert(p.header, p.pixels, out);
  EXPECT_TRUE(n.ok()) << (n.ok() ? "" : n.error().text);
  if (!n.ok()) return {};
  out.resize(n.value());
  return out;
}

std::vector<Bytes> Rows(const Bytes& logo) {
  auto rows = PcxRasterRows(logo);
  EXPECT_TRUE(rows.has_value());
  return rows.value_or(std::vector<Bytes>{});
}

struct UniformCase {
  uint8_t level;
  std::vector<Bytes> rows;
};

class UniformGrey : public ::testing::TestWithParam<UniformCase> {};

TEST_P(UniformGrey, Gives16By4RasterRows) {
  const UniformCase& c = GetParam();
  const Picture p = Picture24(16, 4, [&](int, int) { return Rgb{c.level, c.level, c.level}; });
  EXPECT_EQ(Rows(Logo(p)), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, UniformGrey,
    ::testing::Values(
        UniformCase{
            64, {{0x55, 0x55, 0, 0}, {0xAA, 0xAA, 0, 0}, {0x55, 0x55, 0, 0}, {0xAA, 0xAA, 0, 0}}},
        UniformCase{
            128, {{0xFF, 0xFF, 0, 0}, {0xAA, 0xAB, 0, 0}, {0xFF, 0xFD, 0, 0}, {0xAA, 0xAF, 0, 0}}},
        UniformCase{
            192, {{0xFF, 0xFF, 0, 0}, {0xFF, 0xFF, 0, 0}, {0xFF, 0xFF, 0, 0}, {0xFF, 0xFF, 0, 0}}}),
    [](const auto& info) { return "level_" + std::to_string(info.param.level); });

TEST(ConvertToLogo, Uniform64PictureIsThe144ByteFile) {
  const Picture p = Picture24(16, 4, [](int, int) { return Rgb{64, 64, 64}; });
  Bytes expected = testing_support::LogoHeader16x4();
  const Bytes body{0xC2, 0x55, 0xC2, 0x00, 0xC2, 0xAA, 0xC2, 0x00,
                   0xC2, 0x55, 0xC2, 0x00, 0xC2, 0xAA, 0xC2, 0x00};
  expected.insert(expected.end(), body.begin(), body.end());
  EXPECT_EQ(Logo(p), expected);
}

TEST(ConvertToLogo, PureBlackAndWhiteComeOutExactly) {
  // Width 33: rowStride 8 and bits 33..63 stay 0.
  const auto fn = [](int x, int y) {
    return ((x * 7 + y * 3) % 5 < 2) ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
  };
  const std::vector<Bytes> rows = Rows(Logo(Picture24(33, 6, fn)));
  ASSERT_EQ(rows.size(), 6u);
  for (int y = 0; y < 6; ++y) {
    ASSERT_EQ(rows[y].size(), 8u);
    for (int x = 0; x < 64; ++x) {
      const bool white = (rows[y][x / 8] >> (7 - x % 8)) & 1;
      EXPECT_EQ(white, x < 33 && fn(x, y).r == 255) << "x " << x << " y " << y;
    }
  }
}

// A picture of `depth` bits whose pixels are table entries (or 5-5-5 words), and the same
// picture in 24 bits: both must give the same logo.
struct DepthCase {
  uint16_t bitCount;
  int width;
};

class ExpandedDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(ExpandedDepth, GivesTheLogoOfTheSame24BitPicture) {
  const auto [bits, width] = GetParam();
  const int height = 9;
  uint32_t seed = 99;
  const auto next = [&] { return seed = seed * 1664525u + 1013904223u, seed >> 16; };
  DibHeader h;
  h.width = width;
  h.height = height;
  h.bitCount = bits;
  for (auto& q : h.colorTable) q = {uint8_t(next()), uint8_t(next()), uint8_t(next()), 0};
  const uint64_t stride = DibRowStride(width, bits);
  Bytes pixels(stride * height);
  for (auto& b : pixels) b = uint8_t(next());

  const Picture p24 = Picture24(width, height, [&](int x, int y) {
    const uint8_t* row = pixels.data() + uint64_t(height - 1 - y) * stride;
    if (bits == 16) {
      const unsigned w = row[2 * x] | row[2 * x + 1] << 8;
      return Rgb{uint8_t(((w >> 10) & 31) * 8), uint8_t(((w >> 5) & 31) * 8),
                 uint8_t((w & 31) * 8)};
    }
    const int index = bits == 8 ? row[x] : (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15);
    const RgbQuad& q = h.colorTable[index];
    return Rgb{q.red, q.green, q.blue};
  });
  Bytes out;
  Result<size_t> n = Convert(h, pixels, out);
  ASSERT_TRUE(n.ok());
  out.resize(n.value());
  EXPECT_EQ(out, Logo(p24));
}

INSTANTIATE_TEST_SUITE_P(Depths, ExpandedDepth,
                         ::testing::Values(DepthCase{4, 7}, DepthCase{4, 8}, DepthCase{8, 13},
                                           DepthCase{16, 5}, DepthCase{16, 33}),
                         [](const auto& info) {
                           return std::to_string(info.param.bitCount) + "bits_width" +
                                  std::to_string(info.param.width);
                         });

TEST(ConvertToLogo, OneBitRowsAreCopiedAndInvertedWhenEntryOneIsBlack) {
  DibHeader h;
  h.width = 12;  // bits 12..31 of each row follow the copy too
  h.height = 2;
  h.bitCount = 1;
  const Bytes pixels{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};  // bottom row first
  for (const bool blackSecond : {false, true}) {
    h.colorTable[0] = blackSecond ? RgbQuad{255, 255, 255, 0} : RgbQuad{0, 0, 0, 0};
    h.colorTable[1] = blackSecond ? RgbQuad{0, 0, 0, 0} : RgbQuad{255, 255, 255, 0};
    Bytes out;
    Result<size_t> n = Convert(h, pixels, out);
    ASSERT_TRUE(n.ok());
    out.resize(n.value());
    const uint8_t m = blackSecond ? 0xFF : 0x00;
    const std::vector<Bytes> expected{
        {uint8_t(0x9A ^ m), uint8_t(0xBC ^ m), uint8_t(0xDE ^ m), uint8_t(0xF0 ^ m)},
        {uint8_t(0x12 ^ m), uint8_t(0x34 ^ m), uint8_t(0x56 ^ m), uint8_t(0x78 ^ m)}};
    EXPECT_EQ(Rows(out), expected) << "entry 1 black: " << blackSecond;
  }
}

TEST(ConvertToLogo, UnsupportedDepthsGiveTheNotSupportedMessage) {
  for (uint16_t bits : {0, 2, 3, 5, 6, 7, 32, 48}) {
    DibHeader h;
    h.width = 4;
    h.height = 2;
    h.bitCount = bits;
    Bytes pixels(DibRowStride(4, bits) * 2 + 64);
    Bytes out;
    Result<size_t> n = Convert(h, pixels, out);
    ASSERT_FALSE(n.ok()) << bits;
    EXPECT_EQ(n.error().text, "\r\nNot supported " + std::to_string(bits) + "bits image file\r\n");
    EXPECT_FALSE(n.error().isReason);
    EXPECT_EQ(n.error().caption, "");
  }
}

struct RefusalCase {
  const char* name;
  int width, height;
  uint16_t bits;
  int64_t pixelBytesDelta;  // bytes more (or fewer) than the rows need
  size_t outBytes;
  const char* reasonPart;
};

class ConvertRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ConvertRefusal, RefusesWithoutTouchingMemoryPastItsBuffers) {
  const RefusalCase& c = GetParam();
  DibHeader h;
  h.width = c.width;
  h.height = c.height;
  h.bitCount = c.bits;
  h.colorTable[1] = {255, 255, 255, 0};
  const uint64_t need =
      c.width > 0 && c.height > 0 ? DibRowStride(c.width, c.bits) * uint64_t(c.height) : 0;
  Bytes pixels(size_t(int64_t(need) + c.pixelBytesDelta));
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = uint8_t(0xC0 + i % 2);  // worst case for the encoder
  Bytes out(c.outBytes, 0);
  Result<size_t> n = ConvertToLogo(h, pixels, out);
  ASSERT_FALSE(n.ok());
  EXPECT_TRUE(n.error().isReason);
  EXPECT_NE(n.error().text.find(c.reasonPart), std::string::npos) << n.error().text;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ConvertRefusal,
    ::testing::Values(
        RefusalCase{"zero_width", 0, 5, 24, 0, kAreaSize, "no pixels"},
        RefusalCase{"zero_height", 5, 0, 24, 0, kAreaSize, "no pixels"},
        RefusalCase{"too_wide_for_pcx", 65537, 1, 1, 0, kAreaSize, "at most 65536"},
        RefusalCase{"short_pixels", 16, 4, 24, -1, kAreaSize, "shorter"},
        // 36000 × 1000 one-bit: a raster of 4,500,000 bytes.
        RefusalCase{"raster_too_large", 36000, 1000, 1, 0, kAreaSize, "raster"},
        // 24000 × 1000 one-bit of bytes C0 C1 ...: 3,000,000 bytes encode to 6,000,000.
        RefusalCase{"encoding_too_large", 24000, 1000, 1, 0, kAreaSize, "larger than"},
        RefusalCase{"output_too_small", 64, 64, 1, 0, 300, "larger than"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConvertToLogo, LargestSideFits) {
  DibHeader h;
  h.width = 65536;
  h.height = 2;
  h.bitCount = 1;
  Bytes pixels(DibRowStride(65536, 1) * 2, 0);
  Bytes out;
  Result<size_t> n = Convert(h, pixels, out);
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(out[8] | out[9] << 8, 65535);
}

}  // namespace
}  // namespace lorvane

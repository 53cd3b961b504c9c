// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/logo_converter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "imaging/dib_rows.h"
#include "imaging/dither.h"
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

// Fills the output with kAreaSize bytes of 0xEE before converting, so a byte the converter should
// write but skips shows as 0xEE rather than as a lucky zero. The result's value is the number of
// bytes written.
Result<size_t> Convert(const DibHeader& h, const Bytes& pixels, Bytes& out) {
  out.assign(kAreaSize, 0xEE);
  return ConvertToLogo(h, pixels, out);
}

// Converts a whole picture and trims the output to the returned length. On failure it records the
// error text as a test failure and returns an empty buffer, so the caller's own comparison fails
// as well.
Bytes Logo(const Picture& p) {
  Bytes out;
  Result<size_t> n = Convert(p.header, p.pixels, out);
  EXPECT_TRUE(n.ok()) << (n.ok() ? "" : n.error().text);
  if (!n.ok()) return {};
  out.resize(n.value());
  return out;
}

// Parses the raster rows back out of a logo. If parsing fails, the test is marked failed and an
// empty list comes back, which no expected row list equals.
std::vector<Bytes> Rows(const Bytes& logo) {
  auto rows = PcxRasterRows(logo);
  EXPECT_TRUE(rows.has_value());
  return rows.value_or(std::vector<Bytes>{});
}

// One grey level given to every pixel of a 16×4 picture, and the four raster rows the ditherer
// must make from it. Each row here is four bytes long; the 16 dots fill the first two, so the last
// two stay zero.
struct UniformCase {
  uint8_t level;
  std::vector<Bytes> rows;
};

class UniformGrey : public ::testing::TestWithParam<UniformCase> {};

// The expected patterns are the exact output of the error diffusion at that level, so any change
// to its gamma table or to how it spreads errors shows up here.
TEST_P(UniformGrey, Gives16By4RasterRows) {
  const UniformCase& c = GetParam();
  const Picture p = Picture24(16, 4, [&](int, int) { return Rgb{c.level, c.level, c.level}; });
  EXPECT_EQ(Rows(Logo(p)), c.rows);
}

// Names each instance after its level, for example level_128.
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

// Checks the whole file and not just the raster: the fixture's header for a 16×4 logo, followed by
// the encoded body of the level-64 rows.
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
    // Black where (7x + 3y) mod 5 is 0 or 1, white otherwise. For example, (1, 0) gives 7 mod 5 =
    // 2, which is white, and (0, 0) gives 0, which is black.
    return ((x * 7 + y * 3) % 5 < 2) ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
  };
  const std::vector<Bytes> rows = Rows(Logo(Picture24(33, 6, fn)));
  ASSERT_EQ(rows.size(), 6u);
  for (int y = 0; y < 6; ++y) {
    ASSERT_EQ(rows[y].size(), 8u);
    // Runs over all 64 bits of each 8-byte row, so the 31 padding bits past the picture are
    // checked to be 0 along with the 33 dots.
    for (int x = 0; x < 64; ++x) {
      // Dots are stored most significant bit first, and a set bit means white.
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

// Builds a 4-, 8- or 16-bit picture from random bytes and a random colour table. It then builds a
// 24-bit picture whose pixels are decoded here by the same rules, and requires the converter to
// give identical logos for both.
TEST_P(ExpandedDepth, GivesTheLogoOfTheSame24BitPicture) {
  const auto [bits, width] = GetParam();
  const int height = 9;
  uint32_t seed = 99;
  // One linear congruential step: the comma expression stores the new seed and yields its upper 16
  // bits, so the whole sequence is fixed by the start value 99.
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
    // Source rows are padded to DibRowStride bytes and stored bottom row first, so line y of the
    // picture is read from row height-1-y.
    const uint8_t* row = pixels.data() + uint64_t(height - 1 - y) * stride;
    if (bits == 16) {
      // A little-endian 5-5-5 word: red in bits 10 to 14, green in 5 to 9, blue in 0 to 4. Each
      // five-bit field is multiplied by 8, so the brightest a channel gets is 31 × 8 = 248.
      const unsigned w = row[2 * x] | row[2 * x + 1] << 8;
      return Rgb{uint8_t(((w >> 10) & 31) * 8), uint8_t(((w >> 5) & 31) * 8),
                 uint8_t((w & 31) * 8)};
    }
    // At four bits the even pixel is the high nibble of its byte and the odd pixel the low nibble;
    // x = 3 reads row[1] & 15.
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

// Odd widths sit next to the even width 8, so a four-bit row can end on a half-used byte.
INSTANTIATE_TEST_SUITE_P(Depths, ExpandedDepth,
                         ::testing::Values(DepthCase{4, 7}, DepthCase{4, 8}, DepthCase{8, 13},
                                           DepthCase{16, 5}, DepthCase{16, 33}),
                         [](const auto& info) {
                           // Instance names such as 4bits_width7.
                           return std::to_string(info.param.bitCount) + "bits_width" +
                                  std::to_string(info.param.width);
                         });

// At one bit the source rows are copied as raster rows unchanged, or with every bit flipped when
// table entry 1 is black. The loop runs both colourings over the same bytes.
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
    // XOR mask: zero leaves the bytes as they are, and 0xFF flips every bit, so 0x12 becomes 0xED.
    const uint8_t m = blackSecond ? 0xFF : 0x00;
    // Source rows are bottom first, so the first raster row comes from the second four bytes and
    // the second raster row from the first four.
    const std::vector<Bytes> expected{
        {uint8_t(0x9A ^ m), uint8_t(0xBC ^ m), uint8_t(0xDE ^ m), uint8_t(0xF0 ^ m)},
        {uint8_t(0x12 ^ m), uint8_t(0x34 ^ m), uint8_t(0x56 ^ m), uint8_t(0x78 ^ m)}};
    EXPECT_EQ(Rows(out), expected) << "entry 1 black: " << blackSecond;
  }
}

// Each of these depths is refused with a plain message rather than a reason, and with an empty
// caption.
TEST(ConvertToLogo, UnsupportedDepthsGiveTheNotSupportedMessage) {
  for (uint16_t bits : {0, 2, 3, 5, 6, 7, 32, 48}) {
    DibHeader h;
    h.width = 4;
    h.height = 2;
    h.bitCount = bits;
    // The pixel buffer holds the rows plus 64 spare bytes, so the refusal can only come from the
    // depth and not from short input.
    Bytes pixels(DibRowStride(4, bits) * 2 + 64);
    Bytes out;
    Result<size_t> n = Convert(h, pixels, out);
    ASSERT_FALSE(n.ok()) << bits;
    // The message text must match exactly, including the CR LF pairs around it and the depth
    // written in decimal.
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
  // Size of the output buffer handed to the converter.
  size_t outBytes;
  // Text that must appear somewhere in the refusal's message.
  const char* reasonPart;
};

class ConvertRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Calls ConvertToLogo directly, so the output buffer has exactly outBytes bytes and the pixel
// buffer exactly the rows' size plus the delta. Every case must come back as a refusal with
// isReason set.
TEST_P(ConvertRefusal, RefusesWithoutTouchingMemoryPastItsBuffers) {
  const RefusalCase& c = GetParam();
  DibHeader h;
  h.width = c.width;
  h.height = c.height;
  h.bitCount = c.bits;
  // Entry 1 is white, so one-bit rows take the plain copy rather than the inverted one.
  h.colorTable[1] = {255, 255, 255, 0};
  // A zero side makes need 0, so the buffer size is just the delta, which is also 0 in those
  // cases.
  const uint64_t need =
      c.width > 0 && c.height > 0 ? DibRowStride(c.width, c.bits) * uint64_t(c.height) : 0;
  // Widening to a signed value lets a delta of -1 leave the buffer one byte short of what the rows
  // need.
  Bytes pixels(size_t(int64_t(need) + c.pixelBytesDelta));
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = uint8_t(0xC0 + i % 2);  // worst case for the encoder
  Bytes out(c.outBytes, 0);
  Result<size_t> n = ConvertToLogo(h, pixels, out);
  ASSERT_FALSE(n.ok());
  EXPECT_TRUE(n.error().isReason);
  EXPECT_NE(n.error().text.find(c.reasonPart), std::string::npos) << n.error().text;
}

// too_wide_for_pcx is one dot wider than the width LargestSideFits accepts. In output_too_small,
// the 64×64 one-bit raster alone is 64 rows of 8 bytes, 512 bytes, which is more than the 300
// given.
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

// A width of 65536 dots is accepted. The 16-bit field at output offsets 8 and 9, low byte first,
// holds 65535, one less than the width, so this is the widest that field can express.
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

// The converter dithers grey levels straight into raster bits. The row-by-row road it
// replaces, built from the same parts: each row expanded to blue-green-red by its depth's
// rule, dithered in place by ErrorDiffusion::DitherRow and packed, a bit of 1 where any byte of
// the pixel is non-zero; one-bit rows copied, inverted when entry 1 is black.
std::vector<Bytes> RowByRowRaster(const DibHeader& h, const Bytes& pixels) {
  // Source rows are read at their own padded stride, which can differ from the raster's.
  const uint64_t srcStride = DibRowStride(h.width, h.bitCount);
  ErrorDiffusion dither;
  // Init takes the gamma table and the row width. A single ditherer serves every row, top row
  // first, so whatever it keeps between rows carries over as it does in the converter.
  EXPECT_TRUE(dither.Init(ErrorDiffusion::kLogoGamma, h.width));
  Bytes bgr(size_t(h.width) * 3);
  std::vector<Bytes> rows;
  for (int j = 0; j < h.height; ++j) {
    // Source rows are stored bottom first, while j counts raster rows from the top.
    const uint8_t* src = pixels.data() + uint64_t(h.height - 1 - j) * srcStride;
    // Each raster row starts as all zeros at PcxRowStride bytes, so bits past the width stay 0.
    Bytes row(PcxRowStride(h.width), 0);
    if (h.bitCount == 1) {
      const RgbQuad& e = h.colorTable[1];
      const bool invert = e.blue == 0 && e.green == 0 && e.red == 0;
      for (uint64_t i = 0; i < srcStride; ++i) row[i] = invert ? uint8_t(~src[i]) : src[i];
    } else {
      // Expands the row to three bytes per pixel, blue first, using the depth's rule and the
      // colour table.
      FindDepth(h.bitCount)->expand(src, h.width, h.colorTable.data(), bgr.data());
      dither.DitherRow(bgr);
      // A dot is set when any of its three dithered bytes is non-zero; for example, x = 9 sets bit
      // 0x40 of byte 1.
      for (int x = 0; x < h.width; ++x)
        if (bgr[3 * x] | bgr[3 * x + 1] | bgr[3 * x + 2]) row[x / 8] |= uint8_t(0x80 >> (x % 8));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// A picture of `bits` per pixel that tries the ditherer's corners: rows of pure black and
// white only (which drop the pending errors) between busy rows, pure pixels among grey ones
// (which an error may or may not reach), flat middle levels whose errors run largest, and
// noise. Entries 0 and 1 of the colour table are black and white; 16-bit pictures have no
// pure white, their levels stopping at 248.
struct Mix {
  uint16_t bits;
  int width;
  uint32_t seed;
};

// Builds a 14-row picture in which row y takes kind y % 4. Kinds 0 and 1 get four rows each and
// kinds 2 and 3 three each, so busy rows lie between the plain ones.
testing_support::Picture MixedPicture(const Mix& m) {
  std::mt19937 random(m.seed);
  testing_support::Picture p;
  DibHeader& h = p.header;
  h.width = m.width;
  h.height = 14;
  h.bitCount = m.bits;
  // Random entries come first and then the first four are fixed, so the entries picked by r % 2, 2
  // + (x + y) % 2 or r % 4 are known colours.
  for (auto& q : h.colorTable) q = {uint8_t(random()), uint8_t(random()), uint8_t(random()), 0};
  h.colorTable[0] = {0, 0, 0, 0};
  h.colorTable[1] = {255, 255, 255, 0};
  h.colorTable[2] = {63, 63, 63, 0};  // a grey that the gamma table takes to 127
  h.colorTable[3] = {64, 64, 64, 0};  // and to 128
  // For one-bit pictures with an odd seed, entries 0 and 1 swap. Entry 1 is then black, so the
  // inverting copy is exercised too.
  if (m.bits == 1 && m.seed % 2) std::swap(h.colorTable[0], h.colorTable[1]);
  const uint64_t stride = DibRowStride(m.width, m.bits);
  p.pixels.assign(stride * uint64_t(h.height), 0);
  for (int y = 0; y < h.height; ++y) {
    uint8_t* row = p.pixels.data() + uint64_t(h.height - 1 - y) * stride;
    const int kind = y % 4;  // plain, flat middle, mixed, noise
    for (int x = 0; x < m.width; ++x) {
      const unsigned r = unsigned(random());
      // A table entry: black or white, a middle grey, or any.
      const unsigned entry = kind == 0   ? r % 2
                             : kind == 1 ? 2 + (x + y) % 2
                             : kind == 2 ? r % 4
                                         : r;
      switch (m.bits) {
        case 1:
        case 4:
          // Packs most significant bits first. At 4 bits, x = 3 goes to byte 1 with shift 8 - 4 -
          // 12 % 8 = 0, the low nibble; at 1 bit, x = 9 goes to byte 1 with shift 6.
          row[x * m.bits / 8] |= uint8_t((entry % (1u << m.bits)) << (8 - m.bits - x * m.bits % 8));
          break;
        case 8:
          row[x] = uint8_t(entry);
          break;
        case 16: {
          // The five-bit level is 0 in plain rows and 8 in flat rows. In mixed rows it is 0 for
          // about a third of pixels and random for the rest.
          const unsigned five = kind == 0 ? 0 : kind == 1 ? 8 : kind == 2 && r % 3 == 0 ? 0 : r;
          // Multiplying by 0x421 copies the five-bit level into bits 0, 5 and 10, so level 8 gives
          // 0x2108. Noise rows take a random word instead.
          const unsigned word = kind == 3 ? r : (five & 31) * 0x421;  // the same level thrice
          row[2 * x] = uint8_t(word);
          row[2 * x + 1] = uint8_t(word >> 8);
          break;
        }
        case 24: {
          // At 24 bits each pixel is its table colour, written blue, green, red.
          const RgbQuad& q = h.colorTable[entry % 256];
          row[3 * x] = q.blue;
          row[3 * x + 1] = q.green;
          row[3 * x + 2] = q.red;
          break;
        }
      }
    }
  }
  return p;
}

class FastPath : public ::testing::TestWithParam<uint16_t> {};

// Widths around 8, 32 and 64 dots cross byte and word ends at every depth. Three seeds per width
// vary the data and, at one bit, the table order.
TEST_P(FastPath, GivesTheRowByRowRaster) {
  for (const int width : {1, 2, 7, 8, 9, 31, 32, 33, 63, 64, 65, 100})
    for (const uint32_t seed : {1u, 2u, 3u}) {
      const testing_support::Picture p = MixedPicture({GetParam(), width, seed});
      EXPECT_EQ(Rows(Logo(p)), RowByRowRaster(p.header, p.pixels))
          << GetParam() << " bits, width " << width << ", seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, FastPath, ::testing::Values(1, 4, 8, 16, 24),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

}  // namespace
}  // namespace lorvane

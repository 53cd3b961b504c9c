// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/pcx_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/image_fixtures.h"

namespace lorvane {
namespace {

using testing_support::Bytes;

// Checks the PCX writer's run-length encoder, its header and its row stride. The encoder tests
// pass EncodeRunLength a raster, its length, a row length and an output span. They then read the
// byte count it returns, which is empty when the output is too short. Header bytes are compared
// with a fixture for a 16 by 4 one-bit logo.
Bytes Repeat(size_t n, uint8_t b) {
  return Bytes(n, b);
}

struct RunCase {
  const char* name;
  Bytes row;
  Bytes encoded;
};

class RunLengthRow : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunLengthRow, EncodesGreedilyWithinTheRow) {
  const RunCase& c = GetParam();
  // Twice the row plus 8 covers the worst case, where every byte takes a count byte. The 0xEE fill
  // shows any byte written past the returned count.
  Bytes out(2 * c.row.size() + 8, 0xEE);
  const auto n = EncodeRunLength(c.row, c.row.size(), c.row.size(), out);
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(Bytes(out.begin(), out.begin() + *n), c.encoded);
}

// A run is written as 0xC0 plus its count, then the byte, at most 63 per run. For example, 100 of
// 0xFF gives 0xFF (63) and 0xE5 (37). Sixty-four zeros leave one zero, which goes out bare because
// it is below 0xC0. A single byte of 0xC0 or more still needs a count of one.
INSTANTIATE_TEST_SUITE_P(
    Rows, RunLengthRow,
    ::testing::Values(RunCase{"zeros", {0, 0, 0, 0}, {0xC4, 0x00}},
                      RunCase{"ones", {0xFF, 0xFF, 0xFF, 0xFF}, {0xC4, 0xFF}},
                      RunCase{"mixed", {0x12, 0xC5, 0xC5, 0x34}, {0x12, 0xC2, 0xC5, 0x34}},
                      RunCase{"single_high_byte", {0xC0}, {0xC1, 0xC0}},
                      RunCase{"single_low_byte", {0xBF}, {0xBF}},
                      RunCase{"sixty_four_zeros", Repeat(64, 0), {0xFF, 0x00, 0x00}},
                      RunCase{"hundred_ff", Repeat(100, 0xFF), {0xFF, 0xFF, 0xE5, 0xFF}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunLength, ARunNeverCrossesARowEnd) {
  const Bytes raster{0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00};
  Bytes out(32);
  // A row length of 4 splits the raster after the fourth byte, so the two 0xFF bytes become two
  // runs of one.
  const auto n = EncodeRunLength(raster, raster.size(), 4, out);
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(Bytes(out.begin(), out.begin() + *n),
            (Bytes{0xC3, 0x00, 0xC1, 0xFF, 0xC1, 0xFF, 0xC3, 0x00}));
}

TEST(RunLength, RefusesInsteadOfWritingPastTheOutput) {
  // Every byte single and >= 0xC0: the encoding is twice the raster, 16 bytes.
  const Bytes raster{0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7};
  Bytes out(20, 0xEE);
  EXPECT_FALSE(
      EncodeRunLength(raster, raster.size(), 8, std::span<uint8_t>(out.data(), 15)).has_value());
  // The refused call wrote nothing past its 15-byte span.
  EXPECT_EQ(out[15], 0xEE);
  // Sixteen bytes fit exactly, and the full length comes back.
  EXPECT_EQ(EncodeRunLength(raster, raster.size(), 8, std::span<uint8_t>(out.data(), 16)), 16u);
}

TEST(PcxHeader, HoldsTheFieldsOfAOneBitLogo) {
  Bytes h(kPcxHeaderSize, 0xEE);
  // For 16 pixels the stride is 4 bytes, as the rounding test below shows.
  WritePcxHeader(h, 16, 4, PcxRowStride(16));
  const Bytes expected = testing_support::LogoHeader16x4();
  EXPECT_EQ(h, expected);
}

TEST(PcxHeader, RowStrideRoundsUpTo32Pixels) {
  EXPECT_EQ(PcxRowStride(1), 4u);
  EXPECT_EQ(PcxRowStride(32), 4u);
  // 33 pixels round up to 64 bits, 8 bytes; 65536 pixels are already a multiple of 32 and take
  // 8192 bytes.
  EXPECT_EQ(PcxRowStride(33), 8u);
  EXPECT_EQ(PcxRowStride(65536), 8192u);
}

}  // namespace
}  // namespace lorvane

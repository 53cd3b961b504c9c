// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The bytes of the logo protocol, against worked examples written out by hand.

#include "protocol/command_bytes.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

namespace lorvane {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies any byte container, such as a fixed array or a span result, into a vector so that results
// compare with EXPECT_EQ.
template <typename Container>
Bytes ToBytes(const Container& c) {
  return Bytes(c.begin(), c.end());
}

TEST(CommandBytes, ModelQueryIsEscYFf) {
  EXPECT_EQ(ToBytes(kModelQuery), (Bytes{0x1B, 0x59, 0xFF}));
}

// One store-header case: the mode, the length and the two checksum bytes given, and the nine bytes
// expected.
struct HeaderCase {
  const char* name;
  uint8_t mode;
  uint64_t length;
  std::array<uint8_t, 2> checksum;
  Bytes expected;
};

class StoreHeaderTest : public testing::TestWithParam<HeaderCase> {};

// The bytes run ESC 'Y', the mode, the length as four big-endian bytes, and then the two checksum
// bytes. For example, 8192 = 0x2000 becomes 00 00 20 00.
TEST_P(StoreHeaderTest, LaysOutModeLengthAndChecksum) {
  const HeaderCase& c = GetParam();
  EXPECT_EQ(ToBytes(StoreHeader(c.mode, c.length, c.checksum)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreHeaderTest,
                         testing::Values(
                             // One logo of 5000 bytes takes two blocks.
                             HeaderCase{"two_blocks",
                                        0x33,
                                        8192,
                                        {0xA5, 0x5A},
                                        {0x1B, 0x59, 0x33, 0x00, 0x00, 0x20, 0x00, 0xA5, 0x5A}},
                             HeaderCase{"one_block",
                                        0x33,
                                        4096,
                                        {0x00, 0xFF},
                                        {0x1B, 0x59, 0x33, 0x00, 0x00, 0x10, 0x00, 0x00, 0xFF}},
                             // The whole area: 1088 blocks.
                             HeaderCase{"full_area",
                                        0x33,
                                        kAreaSize,
                                        {0x12, 0x34},
                                        {0x1B, 0x59, 0x33, 0x00, 0x44, 0x00, 0x00, 0x12, 0x34}},
                             // Every length byte distinct, so a wrong byte order shows.
                             HeaderCase{"byte_order",
                                        0x33,
                                        0x01020304,
                                        {0x00, 0x00},
                                        {0x1B, 0x59, 0x33, 0x01, 0x02, 0x03, 0x04, 0x00, 0x00}},
                             // Only the low 32 bits travel.
                             HeaderCase{"high_bits_dropped",
                                        0x33,
                                        0x700000000ULL + 0x8000,
                                        {0x01, 0x02},
                                        {0x1B, 0x59, 0x33, 0x00, 0x00, 0x80, 0x00, 0x01, 0x02}},
                             // The mode byte is taken as it stands.
                             HeaderCase{"other_mode",
                                        0x00,
                                        4096,
                                        {0x00, 0x00},
                                        {0x1B, 0x59, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00}}),
                         [](const testing::TestParamInfo<HeaderCase>& info) {
                           return std::string(info.param.name);
                         });

// The image overload takes its length, mode byte and checksum from the image. 12288 = 0x3000 gives
// 00 00 30 00, and kModeByteLoaded gives 0x33.
TEST(CommandBytes, StoreHeaderFromImageUsesItsFields) {
  DownloadImage image;
  image.length = 12288;
  image.modeByte = kModeByteLoaded;
  image.checksum = {0x3C, 0xC3};
  EXPECT_EQ(ToBytes(StoreHeader(image)),
            (Bytes{0x1B, 0x59, 0x33, 0x00, 0x00, 0x30, 0x00, 0x3C, 0xC3}));
}

struct RecordCase {
  int number;
  Bytes expected;
};

class PrintRecordTest : public testing::TestWithParam<RecordCase> {};

// A record is 13 bytes: '[', three decimal digits, ']', CR LF, ESC 'f', the number as one byte,
// form feed, CR LF. For example, 42 gives '0' '4' '2' and then 0x2A.
TEST_P(PrintRecordTest, BracketedDigitsThenEscFWithBinaryNumber) {
  EXPECT_EQ(ToBytes(PrintRecord(GetParam().number)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintRecordTest,
    testing::Values(
        RecordCase{0,
                   {0x5B, 0x30, 0x30, 0x30, 0x5D, 0x0D, 0x0A, 0x1B, 0x66, 0x00, 0x0C, 0x0D, 0x0A}},
        RecordCase{7,
                   {0x5B, 0x30, 0x30, 0x37, 0x5D, 0x0D, 0x0A, 0x1B, 0x66, 0x07, 0x0C, 0x0D, 0x0A}},
        RecordCase{42,
                   {0x5B, 0x30, 0x34, 0x32, 0x5D, 0x0D, 0x0A, 0x1B, 0x66, 0x2A, 0x0C, 0x0D, 0x0A}},
        RecordCase{
            59, {0x5B, 0x30, 0x35, 0x39, 0x5D, 0x0D, 0x0A, 0x1B, 0x66, 0x3B, 0x0C, 0x0D, 0x0A}}));

// 15 characters of title, then CR LF and a zero byte: 18 bytes in all.
const Bytes kTitle{'L', 'o', 'g', 'o', ' ', 'T', 'e',  's',  't',
                   ' ', 'P', 'r', 'i', 'n', 't', 0x0D, 0x0A, 0x00};
// The three closing bytes that follow the last record.
const Bytes kEnd{0x1B, 0x4A, 0x78};

class PrintRequestTextTest : public testing::TestWithParam<int> {};

// The length is 18 + 13 n + 3, so n = 0 is title and end alone, and n = 60 gives 801. Record m
// begins at 18 + 13 m.
TEST_P(PrintRequestTextTest, TitleThenOneRecordPerLogoThenFeed) {
  const int n = GetParam();
  const Bytes text = PrintRequestText(n);
  ASSERT_EQ(text.size(), 18u + 13u * static_cast<size_t>(n) + 3u);
  EXPECT_EQ(Bytes(text.begin(), text.begin() + 18), kTitle);
  for (int m = 0; m < n; ++m) {
    const auto at = text.begin() + 18 + 13 * m;
    EXPECT_EQ(Bytes(at, at + 13), ToBytes(PrintRecord(m))) << "record " << m;
  }
  EXPECT_EQ(Bytes(text.end() - 3, text.end()), kEnd);
}

INSTANTIATE_TEST_SUITE_P(Counts, PrintRequestTextTest, testing::Values(0, 1, 3, 60));

// Three records take 18 + 39 + 3 = 60 bytes, and their bracketed numbers start at 18, 31 and 44.
TEST(CommandBytes, PrintRequestForThreeLogosIsSixtyBytesWithNumbers000To002) {
  const Bytes text = PrintRequestText(3);
  ASSERT_EQ(text.size(), 60u);
  const std::string s(text.begin(), text.end());
  EXPECT_EQ(s.substr(18, 5), "[000]");
  EXPECT_EQ(s.substr(31, 5), "[001]");
  EXPECT_EQ(s.substr(44, 5), "[002]");
}

TEST(CommandBytes, SixtyLogosMake801Bytes) {
  EXPECT_EQ(PrintRequestText(60).size(), 801u);
}

// Forty bytes: four framing bytes, the 34-byte one-record request, a check byte, and 0xC1.
TEST(CommandBytes, PrintPacketForLogoZeroIsExact) {
  const Bytes expected{0xC0, 0x10, 0x00, 0x22, 0x4C, 0x6F, 0x67, 0x6F, 0x20, 0x54,
                       0x65, 0x73, 0x74, 0x20, 0x50, 0x72, 0x69, 0x6E, 0x74, 0x0D,
                       0x0A, 0x00, 0x5B, 0x30, 0x30, 0x30, 0x5D, 0x0D, 0x0A, 0x1B,
                       0x66, 0x00, 0x0C, 0x0D, 0x0A, 0x1B, 0x4A, 0x78, 0x17, 0xC1};
  EXPECT_EQ(ToBytes(PrintPacket(0)), expected);
}

struct PacketCase {
  int number;
  uint8_t check;
};

class PrintPacketTest : public testing::TestWithParam<PacketCase> {};

// Bytes 4 through 37 hold the one-record request, with this number's record in place of record 0.
// The check byte follows at 38, and the end byte at 39.
TEST_P(PrintPacketTest, FramesTheSingleRequestWithItsCheckByte) {
  const auto packet = PrintPacket(GetParam().number);
  const Bytes request = PrintRequestText(1);
  Bytes payload(packet.begin() + 4, packet.begin() + 38);
  // The payload is the one-record request with this logo's record in place of logo 0's.
  Bytes expectedPayload(kTitle);
  const auto record = PrintRecord(GetParam().number);
  expectedPayload.insert(expectedPayload.end(), record.begin(), record.end());
  expectedPayload.insert(expectedPayload.end(), kEnd.begin(), kEnd.end());
  EXPECT_EQ(payload, expectedPayload);
  EXPECT_EQ((Bytes{packet[0], packet[1], packet[2], packet[3]}), (Bytes{0xC0, 0x10, 0x00, 0x22}));
  // For 59, the digits '5' and '9' differ from '0' '0' by 0x05 and 0x09, and the number byte is
  // 0x3B. 0x05 ^ 0x09 ^ 0x3B = 0x37, and 0x17 ^ 0x37 = 0x20.
  EXPECT_EQ(packet[38], GetParam().check);
  EXPECT_EQ(packet[39], 0xC1);
  // The check byte leaves out the frame start: XOR over bytes 1..38 is zero.
  EXPECT_EQ(XorOfBytes(std::span(packet).subspan(1, 38)), 0);
}

// 7 checks like 0: the digit '7' (37) and the number 07 cancel in the XOR.
INSTANTIATE_TEST_SUITE_P(Cases, PrintPacketTest,
                         testing::Values(PacketCase{0, 0x17}, PacketCase{7, 0x17},
                                         PacketCase{59, 0x20}));

// Each byte is XORed into checksum[offset % 2], counting from the given starting offset. Even
// offsets take 01 ^ 02 ^ 04 = 07, and odd offsets take 10 ^ 20 = 30.
TEST(CommandBytes, FoldChecksumSeparatesEvenAndOddOffsets) {
  std::array<uint8_t, 2> checksum{};
  const Bytes data{0x01, 0x10, 0x02, 0x20, 0x04};
  FoldChecksum(checksum, data, 0);
  EXPECT_EQ(checksum, (std::array<uint8_t, 2>{0x07, 0x30}));
  // The same bytes starting at an odd offset swap places.
  std::array<uint8_t, 2> shifted{};
  FoldChecksum(shifted, data, 1);
  EXPECT_EQ(shifted, (std::array<uint8_t, 2>{0x30, 0x07}));
}

// Random bytes from a fixed seed keep the run repeatable. The piece sizes add up to the 10001
// bytes, and their odd sizes make later pieces start at odd offsets.
TEST(CommandBytes, FoldChecksumInPiecesEqualsWhole) {
  Bytes data(10001);
  std::mt19937 random(7);
  for (uint8_t& b : data) b = static_cast<uint8_t>(random());
  std::array<uint8_t, 2> whole{};
  FoldChecksum(whole, data, 0);
  // Pieces of odd sizes, so pieces start at odd offsets too.
  std::array<uint8_t, 2> pieces{};
  size_t offset = 0;
  for (size_t size : {1u, 2047u, 3u, 4096u, 3854u}) {
    // Each piece passes its own starting offset, so its bytes land in the same half as in the
    // single pass.
    FoldChecksum(pieces, std::span(data).subspan(offset, size), offset);
    offset += size;
  }
  ASSERT_EQ(offset, data.size());
  EXPECT_EQ(pieces, whole);
  // And it is the plain XOR at even and odd offsets.
  uint8_t even = 0, odd = 0;
  for (size_t i = 0; i < data.size(); ++i) (i % 2 ? odd : even) ^= data[i];
  EXPECT_EQ(whole, (std::array<uint8_t, 2>{even, odd}));
}

}  // namespace
}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/bmp_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/image_fixtures.h"

namespace lorvane {
namespace {

using testing_support::BmpLayout;
using testing_support::BuildBmp;
using testing_support::Bytes;

// A 3 × 2 picture of 8 bits with a full table; pixel (x, y) is index 10 y + x.
BmpLayout EightBit() {
  BmpLayout s;
  s.width = 3;
  s.height = 2;
  s.bitCount = 8;
  for (int i = 0; i < 256; ++i)
    s.table.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0});
  s.rowsTopDown = {{0, 1, 2}, {10, 11, 12}};
  return s;
}

// The picture loads, and then each part that was read is checked. The header fields are checked
// first. Table entry 7 is checked next: it holds blue 7, green 255 − 7 = 248 and red 7 / 2 = 3, in
// that order. Last come the pixels, which are stored bottom row first. Each 3-byte row is padded
// to a 4-byte stride, which gives 10 11 12 0 then 0 1 2 0.
TEST(BitmapReader, ReadsHeaderTableAndBottomUpRows) {
  BitmapPicture image;
  ASSERT_TRUE(image.LoadBitmapBytes(BuildBmp(EightBit())).ok());
  const DibHeader& h = image.header();
  EXPECT_EQ(h.width, 3);
  EXPECT_EQ(h.height, 2);
  EXPECT_EQ(h.bitCount, 8);
  EXPECT_EQ(image.colorCount(), 256);
  EXPECT_EQ(h.colorTable[7].blue, 7);
  EXPECT_EQ(h.colorTable[7].green, 248);
  EXPECT_EQ(h.colorTable[7].red, 3);
  const Bytes rows(image.pixels().begin(), image.pixels().end());
  EXPECT_EQ(rows, (Bytes{10, 11, 12, 0, 0, 1, 2, 0}));
}

TEST(BitmapReader, ColoursUsedDoesNotMoveThePixels) {
  // 8 bits with colours-used 16: the pixels still come after all 256 entries, and the
  // file header's offset (pointing inside the table) is not taken.
  BmpLayout s = EightBit();
  s.colorsUsed = 16;
  // The offset is 14 header bytes plus 40 info-header bytes plus 16 × 4 table bytes. That points
  // into the 1024-byte table the builder writes, and the reader must ignore it.
  s.pixelOffset = 14 + 40 + 64;
  BitmapPicture image;
  ASSERT_TRUE(image.LoadBitmapBytes(BuildBmp(s)).ok());
  // Pixel 10 is the first byte of the bottom row, so the rows were found right after the full
  // table.
  EXPECT_EQ(image.pixels()[0], 10);
}

// A 108-byte info header is followed by 12 filler bytes before the pixels. The table is found at
// the header's own declared size, and the gap is skipped.
TEST(BitmapReader, LargerHeaderAndAGapBeforeThePixels) {
  BmpLayout s = EightBit();
  s.headerSize = 108;
  s.gapBeforePixels = 12;
  const Bytes file = BuildBmp(s);
  BitmapPicture image;
  ASSERT_TRUE(image.LoadBitmapBytes(file).ok());
  EXPECT_EQ(image.header().colorTable[7].green, 248);  // the table starts after 108 bytes
  // The rows come out the same as with the 40-byte header and no gap.
  EXPECT_EQ(Bytes(image.pixels().begin(), image.pixels().end()),
            (Bytes{10, 11, 12, 0, 0, 1, 2, 0}));
}

TEST(BitmapReader, BytesAfterTheDeclaredSizeAreIgnored) {
  Bytes file = BuildBmp(EightBit());
  // The size field at offset 2 keeps the length from before this insert. The trailing 0xAB bytes
  // therefore lie past the declared end, and the load must still succeed.
  file.insert(file.end(), 100, 0xAB);  // declares its size without these
  BitmapPicture image;
  EXPECT_TRUE(image.LoadBitmapBytes(file).ok());
}

// Describes one malformed file. It starts from EightBit, reshapes it through `layout`, and then
// patches the built bytes through `bytes`. Either step may be left empty.
struct Broken {
  const char* name;
  std::function<void(BmpLayout&)> layout;  // changes to the well-formed picture
  std::function<void(Bytes&)> bytes;       // then changes to its bytes
  const char* expected;                    // part of the reason or the whole message
  // True when `expected` is a fragment of a reason. False for the framed whole messages, which
  // keep their leading and trailing CR LF.
  bool isReason;
};

class BrokenBitmap : public ::testing::TestWithParam<Broken> {};

// A good picture is loaded first, so the test can show that a refused load leaves the earlier
// width and pixels in place.
TEST_P(BrokenBitmap, IsRefusedAndKeepsThePictureHeldBefore) {
  const Broken& c = GetParam();
  BitmapPicture image;
  ASSERT_TRUE(image.LoadBitmapBytes(BuildBmp(EightBit())).ok());
  BmpLayout s = EightBit();
  if (c.layout) c.layout(s);
  Bytes file = BuildBmp(s);
  if (c.bytes) c.bytes(file);
  Result<Done> r = image.LoadBitmapBytes(file);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, ImageError::Kind::Refused);
  EXPECT_EQ(r.error().isReason, c.isReason);
  // The refusal text only has to contain `expected`. On a mismatch, the whole text is printed.
  EXPECT_NE(r.error().text.find(c.expected), std::string::npos) << r.error().text;
  EXPECT_EQ(image.header().width, 3);
  EXPECT_EQ(image.pixels()[0], 10);
}

// Writes `v` little-endian into four bytes starting at `at`. For example, 0x01020304 becomes 04 03
// 02 01. Offset 2 is the file-size field, and offset 14 is the info-header size.
void SetLe32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenBitmap,
    ::testing::Values(
        Broken{"no_signature", nullptr, [](Bytes& b) { b[0] = 0x0A; }, "no \"BM\" signature", true},
        Broken{"shorter_than_declared", nullptr,
               [](Bytes& b) { SetLe32(b, 2, uint32_t(b.size() + 100)); }, "but its header says",
               true},
        Broken{"declared_below_headers", nullptr, [](Bytes& b) { SetLe32(b, 2, 50); }, "too small",
               true},
        Broken{"file_of_ten_bytes", nullptr, [](Bytes& b) { b.resize(10); }, "too short", true},
        Broken{"core_header", [](BmpLayout& s) { s.headerSize = 12; }, nullptr,
               "header of 12 bytes", true},
        Broken{"header_past_end", nullptr, [](Bytes& b) { SetLe32(b, 14, 0x7FFFFFF0); },
               "header runs past", true},
        Broken{"table_past_end", nullptr,
               [](Bytes& b) {
                 // The file is cut to 500 bytes after the headers, which is less than the 1024
                 // bytes that 256 entries need. The size field is rewritten so that only the table
                 // check can fail.
                 b.resize(14 + 40 + 500);
                 SetLe32(b, 2, uint32_t(b.size()));
               },
               "colour table", true},
        Broken{"pixels_short", nullptr,
               [](Bytes& b) {
                 // One byte is dropped from the last row, and the declared size is shrunk to
                 // match. This leaves the pixel-length check as the only one that fails.
                 b.pop_back();
                 SetLe32(b, 2, uint32_t(b.size()));
               },
               "pixel data is shorter", true},
        // Sizes that would wrap in 32 bits: the stride times the height is checked in 64.
        Broken{"huge_width",
               [](BmpLayout& s) {
                 // At 24 bits, a row of 0x7FFFFFFF pixels needs 6442450944 padded bytes, and two
                 // rows need 12884901888. That is exactly 3 × 2^32, so in 32 bits the total wraps
                 // to 0.
                 s.width = 0x7FFFFFFF;
                 s.bitCount = 24;
                 // A 24-bit picture has no colour table.
                 s.table.clear();
               },
               nullptr, "pixel data is shorter", true},
        Broken{"huge_height", [](BmpLayout& s) { s.height = 0x40000001; }, nullptr,
               "pixel data is shorter", true},
        Broken{"pixel_offset_past_pixels", [](BmpLayout& s) { s.pixelOffset = 14 + 40 + 1024 + 7; },
               nullptr, "pixel data is shorter", true},
        Broken{"zero_size",
               [](BmpLayout& s) {
                 // With no rows at all, the message must still name both dimensions.
                 s.width = 0;
                 s.height = 0;
                 s.rowsTopDown.clear();
               },
               nullptr, "no pixels (width 0, height 0)", true},
        Broken{"negative_width", [](BmpLayout& s) { s.width = -3; }, nullptr, "no pixels", true},
        Broken{"compressed", [](BmpLayout& s) { s.compression = 1; }, nullptr,
               "\r\nNot supported compressed bitmap file\r\n", false},
        Broken{"top_down", [](BmpLayout& s) { s.height = -2; }, nullptr,
               "\r\nNot supported top-down bitmap file\r\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The file path also records where the picture came from. Byte 4 is the first byte of the second
// stored row, which is top-row pixel (0, 0) with index 0.
TEST(BitmapReader, ReadsFromAFileAndRefusesOneThatIsNotThere) {
  testing_support::ScratchDir dir;
  const std::string path = dir.Path("eight.bmp");
  testing_support::WriteBytes(path, BuildBmp(EightBit()));
  BitmapPicture image;
  ASSERT_TRUE(image.LoadBitmapFile(path).ok());
  EXPECT_EQ(image.pixels()[4], 0);
  EXPECT_EQ(image.path(), path);
  Result<Done> missing = image.LoadBitmapFile(dir.Path("missing.bmp"));
  ASSERT_FALSE(missing.ok());
  // A name that does not exist fails at open, before any bytes are checked.
  EXPECT_NE(missing.error().text.find("cannot open"), std::string::npos);
}

TEST(BitmapReader, FileShorterThanDeclaredIsRefused) {
  testing_support::ScratchDir dir;
  Bytes file = BuildBmp(EightBit());
  // The declared size is one byte more than the file holds. This repeats the byte-level check
  // through the file path.
  SetLe32(file, 2, uint32_t(file.size() + 1));
  testing_support::WriteBytes(dir.Path("short.bmp"), file);
  BitmapPicture image;
  EXPECT_FALSE(image.LoadBitmapFile(dir.Path("short.bmp")).ok());
}

}  // namespace
}  // namespace lorvane

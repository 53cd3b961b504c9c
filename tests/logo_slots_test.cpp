// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/logo_slots.h"

#include <gtest/gtest.h>

#include <numeric>

namespace lorvane {
namespace {

// Concatenates the pieces in order.
std::string Joined(const std::vector<std::string>& pieces) {
  return std::accumulate(pieces.begin(), pieces.end(), std::string());
}

// Slot use is counted in blocks of 4096 bytes, rounded up: 4097 bytes need 2 blocks, and 4456448
// bytes are exactly 1088.
TEST(LogoSlots, UsedBlocksRoundUpToWholeBlocks) {
  const std::pair<uint64_t, uint64_t> cases[] = {{1, 1},    {100, 1},  {4096, 1}, {4097, 2},
                                                 {5000, 2}, {8192, 2}, {8193, 3}, {4456448, 1088}};
  for (const auto& [size, blocks] : cases) EXPECT_EQ(UsedBlocks(size), blocks) << size;
}

// The head is three pieces: a line of 62 dashes after a line break, the column titles, and the
// dashes again.
TEST(LogoSlots, HeadLinesAreDashesAndTheColumnTitles) {
  const std::string dashes(62, '-');
  EXPECT_EQ(ListingHead(), (std::vector<std::string>{
                               "\r\n" + dashes + "\r\n",
                               "Index  File Name                     File Size      Used Block\r\n",
                               dashes + "\r\n"}));
}

// The four pieces are the index, name, size and block columns. Each title must start at the summed
// width of the pieces before it: the index is padded to 7, the name to 30 and the size to 15.
TEST(LogoSlots, LineColumnsStartUnderTheirTitles) {
  const std::vector<std::string> pieces = ListingLine({3, "logo.bmp", 5000, 2, 1});
  ASSERT_EQ(pieces.size(), 4u);
  const std::string line = Joined(pieces);
  EXPECT_EQ(line, "3      logo.bmp                      5000           2         \r\n");
  const std::string head = ListingHead()[1];
  EXPECT_EQ(head.find("File Name"), pieces[0].size());
  EXPECT_EQ(head.find("File Size"), pieces[0].size() + pieces[1].size());
  EXPECT_EQ(head.find("Used Block"), pieces[0].size() + pieces[1].size() + pieces[2].size());
}

// The name column is 30 characters wide, so a 29-character name fills it with one space to spare.
// Names of 30 or more are kept whole with one space after them, which pushes the later columns
// right.
TEST(LogoSlots, NameColumnHoldsShortNamesAndShowsLongOnesWhole) {
  const std::string name29(29, 'a'), name30(30, 'b'), name45(45, 'c');
  EXPECT_EQ(ListingLine({0, name29, 1, 1, 0})[1], name29 + " ");
  EXPECT_EQ(ListingLine({0, name30, 1, 1, 0})[1], name30 + " ");
  EXPECT_EQ(ListingLine({0, name45, 1, 1, 0})[1], name45 + " ");
  EXPECT_EQ(ListingLine({0, "x", 1, 1, 0})[1].size(), 30u);
}

// A line stays a line: control characters in a name show escaped, everything else (a
// backslash, the bytes of a Japanese name) as it is.
TEST(LogoSlots, ControlCharactersInANameShowEscaped) {
  // Each name paired with the text its column must show.
  const std::pair<std::string, std::string> names[] = {
      {"two\nlines.pcx", "two\\nlines.pcx"},
      {"cr\r.bmp", "cr\\r.bmp"},
      {"tab\there.jpg", "tab\\there.jpg"},
      {"bell\x07.pcx", "bell\\x07.pcx"},
      {"esc\x1b[31m.bmp", "esc\\x1b[31m.bmp"},
      {"del\x7f.pcx", "del\\x7f.pcx"},
      {"back\\slash.pcx", "back\\slash.pcx"},
      {"\xe3\x83\xad\xe3\x82\xb4.bmp", "\xe3\x83\xad\xe3\x82\xb4.bmp"},
  };
  for (const auto& [name, shown] : names) {
    const std::string column = ListingLine({0, name, 1, 1, 0})[1];
    // Trailing padding is cut before comparing, so only the name's own characters are checked.
    EXPECT_EQ(column.substr(0, column.find_last_not_of(' ') + 1), shown) << shown;
  }
}

// Even offsets give 0x0A ^ 0x01 = 0x0B and odd offsets 0x05 ^ 0x01 = 0x04; the tail prints the
// even byte first, as 0B04h.
TEST(LogoSlots, TailGivesTotalAndChecksumHighByteFirst) {
  const uint8_t logo[4] = {0x0A, 0x05, 0x01, 0x01};
  const std::array<uint8_t, 2> sum = ComputeChecksum(logo, 4);
  EXPECT_EQ(sum, (std::array<uint8_t, 2>{0x0B, 0x04}));
  EXPECT_EQ(Joined(ListingTail(4, sum)),
            std::string(62, '-') + "\r\nTotal : 4 Bytes\r\nCheck Sum : 0B04h\r\n\n");
}

// Offset 4095 is odd like 4097, so 0x80 ^ 0x02 = 0x82 lands in the second byte across the 4096
// boundary. A zero length gives two zero bytes.
TEST(LogoSlots, ChecksumSeparatesEvenAndOddOffsets) {
  std::vector<uint8_t> area(8192, 0);
  area[0] = 0x01;
  area[2] = 0x10;
  area[4095] = 0x80;
  area[4097] = 0x02;
  EXPECT_EQ(ComputeChecksum(area.data(), area.size()), (std::array<uint8_t, 2>{0x11, 0x82}));
  EXPECT_EQ(ComputeChecksum(area.data(), 0), (std::array<uint8_t, 2>{0, 0}));
}

}  // namespace
}  // namespace lorvane

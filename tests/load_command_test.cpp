// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/load_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <optional>

#include "imaging/logo_converter.h"
#include "imaging/logo_file.h"
#include "imaging/logo_slots.h"
#include "support/image_fixtures.h"
#include "support/protocol_fakes.h"

namespace lorvane {
namespace {

using testing_support::BmpLayout;
using testing_support::BuildBmp;
using testing_support::Bytes;
using testing_support::PcxBytes;
using testing_support::Rgb;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

// The listing's header and footer rule is 62 dashes.
const std::string kDashes(62, '-');
const std::string kHead = "\n" + kDashes +
                          "\nIndex  File Name                     File Size      Used Block\n" +
                          kDashes + "\n";

// Hands out the chosen paths, then Cancel; records every question.
class Operator : public UserQuestions {
 public:
  explicit Operator(std::vector<std::string> files) : files_(std::move(files)) {}
  // Each call records the path it was given, including the last call, which answers Cancel; so
  // `previous` has one entry more than the files handed out.
  std::optional<std::string> ChooseImageFile(const std::string& previousPath) override {
    previous.push_back(previousPath);
    if (next_ >= files_.size()) return std::nullopt;
    return files_[next_++];
  }
  void ShowMessage(const UserMessage& message) override { messages.push_back(message); }
  // Always answers no, and such questions are not recorded.
  bool AskYesNo(const UserMessage&) override { return false; }

  std::vector<std::string> previous;
  std::vector<UserMessage> messages;

 private:
  std::vector<std::string> files_;
  size_t next_ = 0;
};

struct LoadOutcome {
  LoadResult result;
  std::string log;
  std::vector<UserMessage> messages;
  std::vector<std::string> previous;
};

// Runs LoadImageFiles with a RecordingHost, whose log is the listing the tests compare, and the
// Operator above as the user.
LoadOutcome Load(DownloadImage& image, std::vector<std::string> files) {
  testing_support::RecordingHost host;
  Operator op(std::move(files));
  const LoadResult result = LoadImageFiles(image, host, op);
  return {result, host.Log(), op.messages, op.previous};
}

// The total is the sum of the listed logo sizes, not of the blocks they take; the checksum is
// printed as four hex digits followed by "h".
std::string Tail(uint64_t total, const char* checksum) {
  return kDashes + "\nTotal : " + std::to_string(total) + " Bytes\nCheck Sum : " + checksum +
         "h\n\n";
}

// Each test gets its own scratch directory and a fresh DownloadImage.
class LoadCommand : public ::testing::Test {
 protected:
  std::string File(const std::string& name, const Bytes& bytes) {
    const std::string path = dir_.Path(name);
    WriteBytes(path, bytes);
    return path;
  }
  std::string Missing(const std::string& name) const { return dir_.Path(name); }
  ScratchDir dir_;
  DownloadImage image_;
};

// The image starts with leftover data. A run cancelled before any file still zeroes the whole
// area, sets length 0, lastIndex -1 and checksum 0000, and marks modeByte as loaded. The dialog is
// asked once, with an empty previous path.
TEST_F(LoadCommand, CancelAtOnceEmptiesTheImage) {
  image_.area[0] = 0x77;
  image_.area[kAreaSize - 1] = 0x77;
  image_.length = 8192;
  image_.lastIndex = 3;
  image_.checksum = {1, 2};
  const LoadOutcome run = Load(image_, {});
  EXPECT_EQ(run.log, Tail(0, "0000"));
  EXPECT_EQ(image_.length, 0u);
  EXPECT_EQ(image_.lastIndex, -1);
  EXPECT_EQ(image_.modeByte, kModeByteLoaded);
  EXPECT_EQ(image_.checksum, (std::array<uint8_t, 2>{0, 0}));
  EXPECT_EQ(image_.area[0], 0);
  EXPECT_EQ(image_.area[kAreaSize - 1], 0);
  EXPECT_TRUE(run.result.finished);
  EXPECT_EQ(run.result.accepted, 0);
  EXPECT_EQ(run.previous, std::vector<std::string>{""});
}

// A 4097-byte logo is one byte over a 4096-byte block, so it takes two blocks and the second logo
// starts at 8192. The image is 12288 bytes, and the checksum covers all of it, zero fill included.
// The listed total is 4097 + 100 = 4197. Each dialog is offered the path chosen before it.
TEST_F(LoadCommand, PacksLogosOnBlockBoundariesAndListsThem) {
  const Bytes first = PcxBytes(4097, 1, 0x11);
  const Bytes second = PcxBytes(100, 1, 0x22);
  const std::string a = File("first.pcx", first), b = File("second.PCX", second);
  const LoadOutcome run = Load(image_, {a, b});

  const std::array<uint8_t, 2> sum = ComputeChecksum(image_.area.get(), 12288);
  char sumText[5];
  std::snprintf(sumText, sizeof sumText, "%02X%02X", sum[0], sum[1]);
  EXPECT_EQ(run.log, kHead + "0      first.pcx                     4097           2         \n" +
                         "1      second.PCX                    100            1         \n" +
                         Tail(4197, sumText));
  EXPECT_EQ(image_.length, 12288u);
  EXPECT_EQ(image_.lastIndex, 1);
  EXPECT_EQ(image_.checksum, sum);
  EXPECT_EQ(0, std::memcmp(image_.area.get(), first.data(), first.size()));
  EXPECT_EQ(image_.area[4097], 0);  // zero fill up to the next block
  EXPECT_EQ(0, std::memcmp(image_.area.get() + 8192, second.data(), second.size()));
  EXPECT_EQ(image_.area[8192 + 100], 0);
  EXPECT_EQ(run.previous, (std::vector<std::string>{"", a, b}));
  EXPECT_TRUE(run.messages.empty());
}

// A 4-byte logo still takes a whole block.
TEST_F(LoadCommand, ChecksumOfASingleSmallLogo) {
  const LoadOutcome run = Load(image_, {File("tiny.pcx", Bytes{0x0A, 0x05, 0x01, 0x01})});
  EXPECT_NE(run.log.find("Total : 4 Bytes\nCheck Sum : 0B04h\n"), std::string::npos) << run.log;
  EXPECT_EQ(image_.length, 4096u);
}

// A bitmap and a JPEG are stored as ConvertToLogo's output, not as the file. The area must match
// the converter run on the same pixels, and the listed size is the converted size. The bitmap's
// logo fits in one block, so the JPEG's logo, which starts with 0x0A, begins the second.
TEST_F(LoadCommand, BitmapAndJpegBecomeTheConvertersLogo) {
  const auto fn = [](int x, int y) {
    return Rgb{uint8_t(x * 20), uint8_t(y * 30), uint8_t(x * y)};
  };
  const std::string longName = "a-bitmap-whose-name-is-rather-long.BMP";
  const std::string bmp = File(longName, testing_support::Bmp24(13, 7, fn));
  const std::string jpeg = dir_.Path("photo.jpeg");
  testing_support::WriteJpeg(jpeg, 20, 10, 3, fn);
  const LoadOutcome run = Load(image_, {bmp, jpeg});
  ASSERT_EQ(run.result.accepted, 2) << (run.messages.empty() ? "" : run.messages[0].text);

  const testing_support::Picture p = testing_support::Picture24(13, 7, fn);
  Bytes logo(kAreaSize);
  Result<size_t> n = ConvertToLogo(p.header, p.pixels, logo);
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(0, std::memcmp(image_.area.get(), logo.data(), n.value()));
  // A name longer than the name column is not cut; it is followed by a single space.
  EXPECT_NE(run.log.find("\n0      " + longName + " " + std::to_string(n.value()) + " "),
            std::string::npos)
      << run.log;
  EXPECT_EQ(image_.area[4096], 0x0A);  // the JPEG's logo in the second block
}

// A refused file between two good ones: a message, and the run goes on.
struct Refusal {
  const char* name;
  std::string fileName;
  std::function<void(const std::string& path)> make;
  std::string text;  // the whole message, or its start when it ends in "..."
  std::string caption;
};

class RefusedFile : public LoadCommand, public ::testing::WithParamInterface<Refusal> {};

// A refused file takes no index and no block: two.pcx is listed as index 1 and sits at 4096. There
// is one message, the total is 300 + 200 = 500, and the run still finishes.
TEST_P(RefusedFile, ShowsWhyAndKeepsEveryOtherLogo) {
  const Refusal& c = GetParam();
  const std::string bad = dir_.Path(c.fileName);
  c.make(bad);
  const Bytes one = PcxBytes(300, 1, 0x31), two = PcxBytes(200, 1, 0x32);
  const LoadOutcome run = Load(image_, {File("one.pcx", one), bad, File("two.pcx", two)});

  ASSERT_EQ(run.messages.size(), 1u);
  const std::string& text = run.messages[0].text;
  if (c.text.ends_with("..."))
    EXPECT_TRUE(text.starts_with(c.text.substr(0, c.text.size() - 3))) << text;
  else
    EXPECT_EQ(text, c.text);
  EXPECT_EQ(run.messages[0].caption, c.caption);
  EXPECT_TRUE(run.messages[0].warningIcon);
  EXPECT_EQ(run.result.accepted, 2);
  EXPECT_EQ(run.result.refused, 1);
  EXPECT_TRUE(run.result.finished);
  EXPECT_EQ(image_.lastIndex, 1);
  EXPECT_EQ(image_.length, 8192u);
  EXPECT_EQ(image_.checksum, ComputeChecksum(image_.area.get(), 8192));
  EXPECT_EQ(0, std::memcmp(image_.area.get() + 4096, two.data(), two.size()));
  EXPECT_NE(run.log.find("\n1      two.pcx "), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("Total : 500 Bytes\n"), std::string::npos);
}

void Put(const std::string& path, const Bytes& b) {
  WriteBytes(path, b);
}
// The base is a valid 4 × 2, 24-bit bitmap with 12-byte rows, 4 pixels of 3 bytes each. `change`
// runs before BuildBmp, so each case breaks one field of an otherwise good file.
Bytes Bitmap(const std::function<void(BmpLayout&)>& change) {
  BmpLayout s;
  s.width = 4;
  s.height = 2;
  s.bitCount = 24;
  s.rowsTopDown = {Bytes(12, 0x40), Bytes(12, 0x80)};
  change(s);
  return BuildBmp(s);
}

// Refusal texts are framed by \r\n and carry an empty caption. The size-limit case is the only one
// with its own caption and no framing. kAreaSize + 1 = 4456449 against 4456448, which is 1088
// blocks of 4096. The .gif file holds valid PCX bytes, so it is refused by name alone.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFile,
    ::testing::Values(
        Refusal{"pcx_of_8_bits", "deep.pcx", [](auto& p) { Put(p, PcxBytes(500, 8)); },
                "\r\nNot supported 8bits image file\r\n", ""},
        Refusal{"pcx_without_depth_byte", "stub.pcx",
                [](auto& p) {
                  // Two bytes leave no depth byte, and the message reports 0 bits.
                  Put(p, Bytes{0x0A, 5});
                },
                "\r\nNot supported 0bits image file\r\n", ""},
        Refusal{"pcx_larger_than_a_logo", "huge.pcx",
                [](auto& p) { Put(p, PcxBytes(kAreaSize + 1)); },
                "\r\nCannot load huge.pcx: the file is 4456449 bytes, more than the 4456448 a logo "
                "may take\r\n",
                ""},
        Refusal{"bitmap_of_32_bits", "deep.bmp",
                [](auto& p) {
                  Put(p, Bitmap([](BmpLayout& s) {
                        s.bitCount = 32;
                        // 32-bit rows of four pixels are 16 bytes.
                        s.rowsTopDown = {Bytes(16), Bytes(16)};
                      }));
                },
                "\r\nNot supported 32bits image file\r\n", ""},
        Refusal{"not_a_bitmap", "fake.bmp", [](auto& p) { Put(p, PcxBytes(400)); },
                "\r\nCannot load fake.bmp: not a bitmap file (no \"BM\" signature)\r\n", ""},
        Refusal{"short_bitmap", "cut.bmp",
                [](auto& p) {
                  Bytes b = Bitmap([](BmpLayout&) {});
                  // Cutting 5 bytes leaves fewer than the header promises; the message goes on
                  // with counts, so only its start is compared.
                  b.resize(b.size() - 5);
                  Put(p, b);
                },
                "\r\nCannot load cut.bmp: the file holds ...", ""},
        Refusal{"bitmap_without_pixels", "empty.bmp",
                [](auto& p) {
                  Put(p, Bitmap([](BmpLayout& s) {
                        // Zero width and height leave no rows to give.
                        s.width = s.height = 0;
                        s.rowsTopDown.clear();
                      }));
                },
                "\r\nCannot load empty.bmp: the picture has no pixels (width 0, height 0)\r\n", ""},
        Refusal{"compressed_bitmap", "rle.bmp",
                [](auto& p) { Put(p, Bitmap([](BmpLayout& s) { s.compression = 1; })); },
                "\r\nNot supported compressed bitmap file\r\n", ""},
        Refusal{"top_down_bitmap", "down.bmp",
                [](auto& p) { Put(p, Bitmap([](BmpLayout& s) { s.height = -2; })); },
                "\r\nNot supported top-down bitmap file\r\n", ""},
        Refusal{"not_a_jpeg", "text.jpg",
                [](auto& p) {
                  Put(p, Bytes{'n', 'o', 'p', 'e'});
                },
                "\r\nCannot load text.jpg: cannot decode it as a JPEG file (...", ""},
        Refusal{"jpeg_too_large", "wide.jpg",
                [](auto& p) {
                  testing_support::WriteJpeg(
                      p, 3000, 1865, 1, [](int, int) { return Rgb{}; }, 10);
                },
                "Out of memory!", "Image Size Error!"},
        Refusal{"folder_is_not_a_regular_file", "folder.pcx",
                [](auto& p) { std::filesystem::create_directory(p); },
                "\r\nCannot load folder.pcx: not a regular file\r\n", ""},
        Refusal{"fifo_is_not_a_regular_file", "pipe.bmp",
                [](auto& p) { ::mkfifo(p.c_str(), 0600); },
                "\r\nCannot load pipe.bmp: not a regular file\r\n", ""},
        Refusal{"unknown_ending", "picture.gif", [](auto& p) { Put(p, PcxBytes(300)); },
                "\r\nCannot load picture.gif: its name does not end in .pcx, .bmp, .jpg, .jpeg "
                "or .png\r\n",
                ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A damaged JPEG is accepted without a dialog. Its decoder warning goes into the log, prefixed
// with the file's name.
TEST_F(LoadCommand, ADamagedJpegIsTakenWithItsWarningInTheLog) {
  testing_support::WriteCutJpeg(dir_.Path("cut.jpg"));
  const LoadOutcome run = Load(image_, {dir_.Path("cut.jpg")});
  EXPECT_EQ(run.result.accepted, 1);
  EXPECT_TRUE(run.messages.empty());
  EXPECT_NE(run.log.find("\n0      cut.jpg "), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("\nWarning: cut.jpg: Premature end of JPEG file\n"), std::string::npos)
      << run.log;
}

// File not found ends the whole run with the caption "Error" and no warning icon. No dialog
// follows, so `previous` holds only the two offered. The good file after it is never asked for,
// and the missing file counts as refused.
TEST_F(LoadCommand, FileNotFoundEndsTheRunWithWhatWasAccepted) {
  const std::string good = File("good.pcx", PcxBytes(50));
  const LoadOutcome run = Load(image_, {good, Missing("gone.pcx"), good});
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].text, "File not found.");
  EXPECT_EQ(run.messages[0].caption, "Error");
  EXPECT_FALSE(run.messages[0].warningIcon);
  EXPECT_EQ(run.previous.size(), 2u);  // no dialog after it
  EXPECT_EQ(run.result.accepted, 1);
  EXPECT_EQ(run.result.refused, 1);
  EXPECT_TRUE(run.result.finished);
  EXPECT_EQ(image_.length, 4096u);
  EXPECT_EQ(image_.lastIndex, 0);
  EXPECT_NE(run.log.find("Total : 50 Bytes"), std::string::npos);
}

// The limit is checked before a file is opened: the missing 61st file would otherwise give "File
// not found.". Sixty logos of 10 bytes list a total of 600, with the last at index 59.
TEST_F(LoadCommand, SixtyFirstFileShowsTheLimitWithoutBeingOpened) {
  const std::string good = File("good.pcx", PcxBytes(10));
  std::vector<std::string> files(60, good);
  files.push_back(Missing("never-opened.pcx"));  // opening it would say "File not found."
  const LoadOutcome run = Load(image_, files);
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].text, "Up to 60 logos can be registered.");
  EXPECT_EQ(run.messages[0].caption, "");
  EXPECT_TRUE(run.messages[0].warningIcon);
  EXPECT_EQ(image_.lastIndex, 59);
  EXPECT_EQ(image_.length, 60u * 4096u);
  EXPECT_NE(run.log.find("\n59     good.pcx "), std::string::npos);
  EXPECT_NE(run.log.find("Total : 600 Bytes"), std::string::npos);
}

// big.pcx takes 1087 of the 1088 blocks. A 4097-byte logo needs 2, so it is refused without ending
// the run. A logo of exactly 4096 bytes still fits in the last block and fills the area to its
// final byte.
TEST_F(LoadCommand, LogoThatDoesNotFitTheAreaIsRefused) {
  const std::string big = File("big.pcx", PcxBytes(kAreaSize - kBlockSize, 1, 0x01));
  const std::string two = File("two-blocks.pcx", PcxBytes(kBlockSize + 1));
  const std::string one = File("one-block.pcx", PcxBytes(kBlockSize, 1, 0x03));
  const LoadOutcome run = Load(image_, {big, two, one});
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].text,
            "\r\nCannot load two-blocks.pcx: no room left in the download image (1087 of 1088 "
            "blocks used, "
            "this logo needs 2)\r\n");
  EXPECT_EQ(run.result.accepted, 2);
  EXPECT_EQ(image_.length, kAreaSize);
  EXPECT_EQ(image_.area[kAreaSize - 1], 0x03);
  EXPECT_EQ(image_.checksum, ComputeChecksum(image_.area.get(), kAreaSize));
}

// Only the end of the name counts, case-insensitively. "DIR.bmp/A.PCX" is PCX, and "nodotbmp" is a
// bitmap, so no dot is needed before the ending. ".jpe" and an empty name give no type.
TEST(ImageFileType, ComesFromTheEndOfTheName) {
  const std::pair<const char*, std::optional<ImageFileType>> cases[] = {
      {"a.pcx", ImageFileType::Pcx},
      {"DIR.bmp/A.PCX", ImageFileType::Pcx},
      {"x.Bmp", ImageFileType::Bmp},
      {"photo.jpg", ImageFileType::Jpeg},
      {"photo.JPEG", ImageFileType::Jpeg},
      {"nodotbmp", ImageFileType::Bmp},
      {"a.png", ImageFileType::Png},
      {"LOGO.PNG", ImageFileType::Png},
      {"a.gif", std::nullopt},
      {"a.jpe", std::nullopt},
      {"pcx.txt", std::nullopt},
      {"", std::nullopt}};
  for (const auto& [name, type] : cases) EXPECT_EQ(ImageFileTypeOf(name), type) << name;
}

}  // namespace
}  // namespace lorvane

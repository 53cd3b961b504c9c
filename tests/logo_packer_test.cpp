// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// Packing kept logos again gives what a load of the same files in the same order gives, byte
// for byte and line for line; a paper width marks wider logos and fits pictures at load.
#include "imaging/logo_packer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "imaging/load_command.h"
#include "imaging/pcx_reader.h"
#include "support/image_fixtures.h"
#include "support/protocol_fakes.h"

namespace lorvane {
namespace {

using testing_support::Bytes;
using testing_support::LogoOfFile;
using testing_support::RecordingHost;
using testing_support::Rgb;
using testing_support::ScratchDir;
using testing_support::ScriptedQuestions;
using testing_support::WriteBytes;

// What one load leaves: the load's result, the listing written to the host, and the image's bytes
// up to its length.
struct Loaded {
  LoadResult result;
  std::string log;
  Bytes image;
};

// Runs the load command with the files scripted as the user's choice and records the listing.
// Paper settings default to none given.
Loaded Load(DownloadImage& image, const std::vector<std::string>& files,
            const PaperSettings& paper = {}) {
  RecordingHost host;
  ScriptedQuestions questions;
  questions.files = files;
  Loaded l;
  l.result = LoadImageFiles(image, host, questions, paper);
  l.log = host.Log();
  l.image.assign(image.area.get(), image.area.get() + image.length);
  return l;
}

class LogoPackerTest : public testing::Test {
 protected:
  // Writes three 24-bit pictures of 90×30, 160×41 and 230×52 dots, then a one-bit PCX logo made
  // from the third. Files load in that order, with the PCX last.
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      const std::string bmp = dir.Path("logo" + std::to_string(i) + ".bmp");
      WriteBytes(bmp, testing_support::Bmp24(90 + 70 * i, 30 + 11 * i, [i](int x, int y) {
                   return Rgb{uint8_t(x * (i + 3)), uint8_t(y * 13), uint8_t(x ^ y)};
                 }));
      files.push_back(bmp);
    }
    // A one-bit PCX logo of its own, 230 dots wide.
    WriteBytes(dir.Path("wide.pcx"), LogoOfFile(files[2]));
    files.push_back(dir.Path("wide.pcx"));
  }
  ScratchDir dir;
  std::vector<std::string> files;
};

// Packing the logos a load kept must rebuild that load's listing, all kAreaSize bytes of its area,
// its length and checksum, a last index of 3, and the mode byte. It starts from an area filled
// with 0x77 and a mode byte of 0.
TEST_F(LogoPackerTest, KeptLogosPackAndListAsTheirLoadDid) {
  DownloadImage loaded;
  const Loaded load = Load(loaded, files);
  ASSERT_EQ(load.result.logos.size(), 4u);
  const std::vector<std::string> names{"logo0.bmp", "logo1.bmp", "logo2.bmp", "wide.pcx"};
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(load.result.logos[i].name, names[i]);
    EXPECT_EQ(load.result.logos[i].pcx, LogoOfFile(files[i]));
  }

  DownloadImage packed;
  packed.modeByte = 0;
  std::fill_n(packed.area.get(), kAreaSize, 0x77);  // whatever was there before goes
  RecordingHost host;
  PackLogos(load.result.logos, packed, host, {});
  EXPECT_EQ(host.Log(), load.log);
  EXPECT_EQ(Bytes(packed.area.get(), packed.area.get() + kAreaSize),
            Bytes(loaded.area.get(), loaded.area.get() + kAreaSize));
  EXPECT_EQ(packed.length, loaded.length);
  EXPECT_EQ(packed.checksum, loaded.checksum);
  EXPECT_EQ(packed.lastIndex, 3);
  EXPECT_EQ(packed.modeByte, kModeByteLoaded);
}

TEST_F(LogoPackerTest, ReorderedLogosPackAsALoadInTheNewOrder) {
  DownloadImage image;
  std::vector<LoadedLogo> logos = Load(image, files).result.logos;
  // Swapping the first and last logos and then removing index 1 leaves files 3, 2 and 0 in that
  // order: 0,1,2,3 becomes 3,1,2,0, which becomes 3,2,0.
  std::swap(logos[0], logos[3]);
  logos.erase(logos.begin() + 1);
  RecordingHost host;
  PackLogos(logos, image, host, {});

  DownloadImage expected;
  const Loaded load = Load(expected, {files[3], files[2], files[0]});
  EXPECT_EQ(host.Log(), load.log);
  EXPECT_EQ(Bytes(image.area.get(), image.area.get() + image.length), load.image);
  EXPECT_EQ(image.checksum, expected.checksum);
}

TEST_F(LogoPackerTest, NothingToPackIsAnEmptyImageWithItsTail) {
  DownloadImage image;
  Load(image, files);
  RecordingHost host;
  // An empty list still rewrites the image: length 0, last index -1, every area byte zero, and a
  // listing of only the closing lines, with a total and checksum of zero.
  PackLogos({}, image, host, {});
  EXPECT_EQ(image.length, 0u);
  EXPECT_EQ(image.lastIndex, -1);
  EXPECT_EQ(host.Log(), std::string(62, '-') + "\nTotal : 0 Bytes\nCheck Sum : 0000h\n\n");
  EXPECT_TRUE(std::all_of(image.area.get(), image.area.get() + kAreaSize,
                          [](uint8_t b) { return b == 0; }));
}

// The listing's line of logo `index`, without its line break.
std::string LineOf(const std::string& log, int index) {
  // Listing lines begin with the index padded to the next column. Six spaces fit a one-digit
  // index, the only kind these tests look up, and an absent line gives an empty string.
  const std::string start = "\n" + std::to_string(index) + "      ";
  const size_t at = log.find(start);
  if (at == std::string::npos) return {};
  // Skips the leading line break and stops before the next one.
  return log.substr(at + 1, log.find('\n', at + 1) - at - 1);
}

TEST_F(LogoPackerTest, PaperWidthMarksWiderLogosInTheListing) {
  DownloadImage image;
  // A width of 200 without fitting changes only the listing.
  const Loaded marked = Load(image, files, {200, false});
  const Loaded plain = Load(image, files);
  // 90 and 160 dots fit on 200; the 230-dot ones do not, and pictures are not fitted.
  const char* notes[] = {"", "", "! wider than the paper (230 > 200 dots)",
                         "! wider than the paper (230 > 200 dots)"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_FALSE(LineOf(plain.log, i).empty()) << plain.log;
    EXPECT_EQ(LineOf(marked.log, i), LineOf(plain.log, i) + notes[i]);
  }
  // Only those lines differ from a load without paper.
  EXPECT_EQ(marked.image, plain.image);
  // Exactly two lines gain a note, so the listing grows by twice the note's length and nothing
  // else differs.
  EXPECT_EQ(marked.log.size(), plain.log.size() + 2 * std::string(notes[2]).size());
}

TEST_F(LogoPackerTest, FittingAtLoadMakesPicturesThePapersWidthButNotPcxLogos) {
  DownloadImage image;
  // A width of 100 with fitting: the 90-dot picture stays as it is, the 160- and 230-dot pictures
  // are scaled to 100, and the PCX logo keeps its 230 dots and is marked as wider.
  const Loaded load = Load(image, files, {100, true});
  ASSERT_EQ(load.result.accepted, 4);
  const uint32_t widths[] = {90, 100, 100, 230};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(PcxDotSize(load.result.logos[i].pcx).width, widths[i]) << i;
    EXPECT_EQ(load.result.logos[i].pcx, LogoOfFile(files[i], 100)) << i;
  }
  EXPECT_EQ(PcxDotSize(load.result.logos[1].pcx).height, 26u);  // 41 x 100 / 160 = 25.6
  EXPECT_NE(load.log.find("! wider than the paper (230 > 100 dots)"), std::string::npos);
  // The fitted 160-dot picture is listed at its new width, so it carries no note.
  EXPECT_EQ(load.log.find("! wider than the paper (160"), std::string::npos);
}

}  // namespace
}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// lorvane-cli pack, run as a program: the listing on standard output, refusals on
// standard error, the download image in IMAGE.bin.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/download_image.h"
#include "imaging/load_command.h"
#include "support/cli_run.h"
#include "support/image_fixtures.h"
#include "support/protocol_fakes.h"

namespace lorvane {
namespace {

using namespace std::chrono_literals;

using testing_support::Bytes;
using testing_support::PcxBytes;
using testing_support::ReadBytes;
using testing_support::Rgb;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

using Outcome = testing_support::CliOutcome;
using testing_support::CliConditions;
using testing_support::RunCliIn;

class PackCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto fn = [](int x, int y) {
      return Rgb{uint8_t(x * 7), uint8_t(y * 11), uint8_t(x + y)};
    };
    WriteBytes(dir_.Path("photo.bmp"), testing_support::Bmp24(50, 30, fn));
    testing_support::WriteJpeg(dir_.Path("photo.jpg"), 64, 40, 3, fn);
    WriteBytes(dir_.Path("mark.pcx"), PcxBytes(5000, 1, 0x21));
    WriteBytes(dir_.Path("deep.pcx"), PcxBytes(300, 8));
  }
  // The listing and image of the same files through the load command in this process.
  void LoadHere(const std::vector<std::string>& names) {
    testing_support::ScriptedQuestions questions;
    for (const std::string& n : names) questions.files.push_back(n);
    testing_support::RecordingHost host;
    const std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir_.dir());
    result_ = LoadImageFiles(image_, host, questions);
    std::filesystem::current_path(cwd);
    log_ = host.Log();
  }
  ScratchDir dir_;
  DownloadImage image_;
  LoadResult result_;
  std::string log_;
};

TEST_F(PackCommand, ListsAndPacksLikeTheLoadCommand) {
  const std::vector<std::string> files{"photo.bmp", "mark.pcx", "photo.jpg"};
  std::vector<std::string> args{"pack", "-o", "image.bin"};
  args.insert(args.end(), files.begin(), files.end());
  const Outcome o = RunCliIn(dir_, args);
  LoadHere(files);
  ASSERT_EQ(result_.accepted, 3);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out, log_);
  EXPECT_NE(o.out.find("1      mark.pcx                      5000           2         \n"),
            std::string::npos);
  EXPECT_EQ(ReadBytes(dir_.Path("image.bin")),
            Bytes(image_.area.get(), image_.area.get() + image_.length));
  EXPECT_EQ(image_.length, 4u * kBlockSize);
}

TEST_F(PackCommand, ARefusedFileDoesNotStopTheOthers) {
  const Outcome o =
      RunCliIn(dir_, {"pack", "-o", "image.bin", "mark.pcx", "deep.pcx", "photo.bmp"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err,
            "Not supported 8bits image file\n"
            "lorvane-cli pack: image.bin not written: not every file was loaded\n");
  EXPECT_NE(o.out.find("0      mark.pcx "), std::string::npos);
  EXPECT_NE(o.out.find("1      photo.bmp "), std::string::npos);
  EXPECT_NE(o.out.find("Check Sum : "), std::string::npos);
  EXPECT_EQ(dir_.Entries(),
            (std::vector<std::string>{"deep.pcx", "mark.pcx", "photo.bmp", "photo.jpg"}));
}

// As download sends nothing when a file was refused, pack writes nothing: an image that
// exists keeps its bytes, whether some files or all of them were refused or not found.
TEST_F(PackCommand, ARefusedFileLeavesTheImageFileAsItWas) {
  const Bytes before{'o', 'l', 'd'};
  for (const std::vector<std::string>& files : {std::vector<std::string>{"mark.pcx", "deep.pcx"},
                                                {"deep.pcx"},
                                                {"mark.pcx", "gone.bmp", "photo.bmp"}}) {
    WriteBytes(dir_.Path("image.bin"), before);
    std::vector<std::string> args{"pack", "-o", "image.bin"};
    args.insert(args.end(), files.begin(), files.end());
    const Outcome o = RunCliIn(dir_, args);
    EXPECT_EQ(o.status, 1) << files.size();
    EXPECT_EQ(ReadBytes(dir_.Path("image.bin")), before) << o.err;
  }
}

TEST_F(PackCommand, AMissingFileEndsTheLoadAndTheRestIsReported) {
  const Outcome o = RunCliIn(dir_, {"pack", "mark.pcx", "gone.bmp", "photo.bmp"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "File not found.\nlorvane-cli pack: not loaded: photo.bmp\n");
  EXPECT_NE(o.out.find("Total : 5000 Bytes\n"), std::string::npos);
  EXPECT_EQ(o.out.find("photo.bmp"), std::string::npos);
}

TEST_F(PackCommand, AFifoAmongTheFilesIsRefusedAndTheOthersAreLoaded) {
  ASSERT_EQ(::mkfifo(dir_.Path("pipe.bmp").c_str(), 0600), 0);
  const Outcome o =
      RunCliIn(dir_, {"pack", "mark.pcx", "pipe.bmp", "photo.jpg"}, CliConditions().Deadline(10s));
  EXPECT_EQ(o.signal, 0) << "still waiting at the deadline";
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "Cannot load pipe.bmp: not a regular file\n");
  EXPECT_NE(o.out.find("1      photo.jpg "), std::string::npos) << o.out;
}

// Bitmaps whose headers claim more than memory holds, each as large as it claims (holes that
// take no disk), packed under a 64 MiB cap on memory. Each is refused with its reason, none
// takes the program down, and the file after them is still loaded.
TEST_F(PackCommand, HeadersThatClaimTooMuchAreRefusedAndTheRestIsLoaded) {
  if (testing_support::kAddressSanitizer) GTEST_SKIP() << "no address-space cap under ASan";
  const auto header = [](int32_t width, int32_t height, uint16_t bits, uint32_t declared) {
    testing_support::BmpLayout layout;
    layout.width = width;
    layout.height = height;
    layout.bitCount = bits;
    if (bits == 1) layout.table = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    layout.declaredSize = declared;
    return testing_support::BuildBmp(layout);
  };
  // 8 x 8 that claims a 4 GiB file and a 4 GiB info header.
  Bytes lying = header(8, 8, 24, 0xFFFFFFFF);
  lying[14] = lying[15] = lying[16] = lying[17] = 0xFF;
  testing_support::WriteSparseFile(dir_.Path("lying.bmp"), lying, 0xFFFFFFFFull);
  // 65536 x 65536 of one bit: 512 MiB of rows.
  const uint64_t hugeSize = 14 + 40 + 8 + (uint64_t{8192} << 16);
  testing_support::WriteSparseFile(dir_.Path("huge.bmp"),
                                   header(65536, 65536, 1, uint32_t(hugeSize)), hugeSize);
  // 5000 x 5000 of 24 bits: a logo could be made of it, but its 75 MB of rows do not fit.
  const uint64_t bigSize = 14 + 40 + uint64_t{15000} * 5000;
  testing_support::WriteSparseFile(dir_.Path("big.bmp"), header(5000, 5000, 24, uint32_t(bigSize)),
                                   bigSize);

  const Outcome o = RunCliIn(dir_, {"pack", "lying.bmp", "huge.bmp", "big.bmp", "mark.pcx"},
                             CliConditions().CapAddressSpace(uint64_t{64} << 20));
  EXPECT_EQ(o.signal, 0) << o.err;
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err,
            "Cannot load lying.bmp: the bitmap header runs past the end of the file\n"
            "Cannot load huge.bmp: its one-bit raster takes 536870912 bytes, more than the "
            "4456448 a logo may take\n"
            "Cannot load big.bmp: not enough memory to load it\n");
  EXPECT_NE(o.out.find("0      mark.pcx "), std::string::npos) << o.out;
}

TEST_F(PackCommand, ANewLineInAFileNameStaysInsideItsListingLine) {
  WriteBytes(dir_.Path("two\nlines.pcx"), PcxBytes(100));
  const Outcome o = RunCliIn(dir_, {"pack", "mark.pcx", "two\nlines.pcx"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("\n1      two\\nlines.pcx                100            1         \n"),
            std::string::npos)
      << o.out;
}

TEST_F(PackCommand, UsageErrors) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"pack"},
        {"pack", "-o"},
        {"pack", "-o", "x.bin"},
        {"pack", "--bogus", "mark.pcx"},
        {"pack", "-o", "a.bin", "-o", "b.bin", "mark.pcx"}}) {
    const Outcome o = RunCliIn(dir_, args);
    EXPECT_EQ(o.status, 2) << args.size();
    EXPECT_EQ(o.out, "");
  }
  const Outcome help = RunCliIn(dir_, {"pack", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: lorvane-cli pack"), std::string::npos);
}

// Wrong usage says what is wrong before the help, as convert does.
TEST_F(PackCommand, UsageErrorsSayWhy) {
  struct Case {
    std::vector<std::string> args;
    std::string why;
  };
  const Case cases[] = {
      {{"pack", "--width", "0", "mark.pcx"},
       "--width takes a number of dots from 1 to 65536, not '0'"},
      {{"pack", "mark.pcx", "--width"}, "--width needs a number of dots"},
      {{"pack", "--bogus", "mark.pcx"}, "unknown option '--bogus'"},
      {{"pack", "mark.pcx", "-o"}, "-o needs IMAGE.bin"},
      {{"pack", "-o", "a.bin", "-o", "b.bin", "mark.pcx"}, "-o is given twice"},
      {{"pack", "-o", "a.bin"}, "give one FILE or more"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunCliIn(dir_, c.args);
    EXPECT_EQ(o.status, 2) << c.why;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.substr(0, o.err.find("Usage:")), "lorvane-cli pack: " + c.why + "\n\n");
    EXPECT_NE(o.err.find("Usage: lorvane-cli pack"), std::string::npos) << c.why;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("a.bin")));
}

}  // namespace
}  // namespace lorvane

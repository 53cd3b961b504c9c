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
      RunCliIn(dir_, {"pack", "mark.pcx", "pipe.bmp", "photo.jpg"}, {.deadline = 10s});
  EXPECT_EQ(o.signal, 0) << "still waiting at the deadline";
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "Cannot load pipe.bmp: not a regular file\n");
  EXPECT_NE(o.out.find("1      photo.jpg "), std::string::npos) << o.out;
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

}  // namespace
}  // namespace lorvane

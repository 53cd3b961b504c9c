// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// lorvane-cli convert, run as a program: the logo the load command makes, and refusals
// that leave no output file behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "imaging/download_image.h"
#include "imaging/load_command.h"
#include "support/cli_run.h"
#include "support/image_fixtures.h"
#include "support/path_fixtures.h"
#include "support/protocol_fakes.h"

namespace lorvane {
namespace {

using namespace std::chrono_literals;

using testing_support::BmpLayout;
using testing_support::Bytes;
using testing_support::ReadBytes;
using testing_support::Rgb;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

using Outcome = testing_support::CliOutcome;
using testing_support::CliConditions;
using testing_support::RunCliIn;

// The logo the load command packs for `path`.
Bytes LogoFromLoadCommand(const std::string& path) {
  // Loads `path` through the load command with a scripted answer naming this one file. It returns
  // the packed area's first bytes, or an empty vector if the file was not accepted.
  DownloadImage image;
  testing_support::RecordingHost host;
  testing_support::ScriptedQuestions questions;
  questions.files = {path};
  const LoadResult r = LoadImageFiles(image, host, questions);
  if (r.accepted != 1) return {};
  // The size is in the listing's third column.
  const std::string log = host.Log();
  // The listing row for logo 0 starts with "0" and six spaces. The size is read from 15 characters
  // starting 37 past the row's start, so a change to the listing's columns breaks this.
  const size_t line = log.find("\n0      ");
  const size_t size = std::stoul(log.substr(line + 1 + 37, 15));
  return Bytes(image.area.get(), image.area.get() + size);
}

// One output name is used for all three inputs. Each run overwrites it, and each result must equal
// what the load command packs for the same input.
TEST(ConvertCommand, WritesTheLogoTheLoadCommandMakes) {
  ScratchDir dir;
  const auto fn = [](int x, int y) { return Rgb{uint8_t(x * 5), uint8_t(y * 9), uint8_t(x ^ y)}; };
  WriteBytes(dir.Path("in.bmp"), testing_support::Bmp24(45, 21, fn));
  testing_support::WriteJpeg(dir.Path("in.jpg"), 40, 30, 3, fn);
  WriteBytes(dir.Path("in.pcx"), testing_support::PcxBytes(333));
  for (const char* name : {"in.bmp", "in.jpg", "in.pcx"}) {
    const Outcome o = RunCliIn(dir, {"convert", dir.Path(name), dir.Path("out.pcx")});
    EXPECT_EQ(o.status, 0) << name << ": " << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
    const Bytes expected = LogoFromLoadCommand(dir.Path(name));
    ASSERT_FALSE(expected.empty()) << name;
    EXPECT_EQ(ReadBytes(dir.Path("out.pcx")), expected) << name;
  }
}

// One input the convert command refuses. Any "{}" in `message` stands for the input's full path.
struct RefusedInput {
  const char* name;
  std::string file;
  Bytes bytes;  // empty: the file does not exist
  std::string message;
};

class ConvertRefusal : public ::testing::TestWithParam<RefusedInput> {};

// The convert is run twice. The first run uses a fresh output name, which must not be created. The
// second uses an existing file, whose three bytes must survive.
TEST_P(ConvertRefusal, ExitsOneWithTheMessageAndLeavesTheOutputAlone) {
  const RefusedInput& c = GetParam();
  ScratchDir dir;
  if (!c.bytes.empty()) WriteBytes(dir.Path(c.file), c.bytes);
  // A fresh output name is not created; an existing output file keeps its bytes.
  const Outcome fresh = RunCliIn(dir, {"convert", dir.Path(c.file), dir.Path("new.pcx")});
  EXPECT_EQ(fresh.status, 1);
  std::string message = c.message;
  if (const size_t at = message.find("{}"); at != std::string::npos)
    message.replace(at, 2, dir.Path(c.file));
  EXPECT_EQ(fresh.err, message + "\n");
  const Bytes before{1, 2, 3};
  WriteBytes(dir.Path("old.pcx"), before);
  const Outcome over = RunCliIn(dir, {"convert", dir.Path(c.file), dir.Path("old.pcx")});
  EXPECT_EQ(over.status, 1);
  EXPECT_EQ(ReadBytes(dir.Path("old.pcx")), before);
  // Only old.pcx and any input written by the test may remain. The list is sorted by name before
  // the comparison.
  std::vector<std::string> expected{"old.pcx"};
  if (!c.bytes.empty()) expected.push_back(c.file);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.Entries(), expected);  // no temporary file left either
}

// A 2 × 2 picture at 32 bits: two 8-byte rows and no table. The convert command must refuse it by
// depth.
Bytes Bmp32() {
  BmpLayout s;
  s.width = 2;
  s.height = 2;
  s.bitCount = 32;
  s.rowsTopDown = {Bytes(8, 1), Bytes(8, 2)};
  return testing_support::BuildBmp(s);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ConvertRefusal,
    ::testing::Values(
        RefusedInput{"missing", "gone.bmp", {}, "File not found."},
        RefusedInput{"depth", "deep.bmp", Bmp32(), "Not supported 32bits image file"},
        RefusedInput{"pcx_depth", "deep.pcx", testing_support::PcxBytes(200, 4),
                     "Not supported 4bits image file"},
        RefusedInput{"unknown_type", "a.gif", Bytes{'G', 'I', 'F'},
                     "Cannot load {}: its name does not end in .pcx, .bmp, .jpg, .jpeg or .png"},
        RefusedInput{"not_a_jpeg", "a.jpg", Bytes{'n', 'o'},
                     "Cannot load {}: cannot decode it as a JPEG file (Not a JPEG file: starts "
                     "with 0x6e 0x6f)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Inputs that are no regular file: refused at once with the reason, never opened to wait
// for a writer that never comes (a FIFO used to block convert forever).
struct OddInput {
  const char* name;
  const char* file;
  // Makes `path`; false when this machine cannot (the row is then skipped).
  std::function<bool(const std::string& path)> make;
};

class ConvertOddInput : public ::testing::TestWithParam<OddInput> {};

// A false return from `make` skips the row. The deadline stops a run that blocks, and a nonzero
// signal shows it was stopped.
TEST_P(ConvertOddInput, IsRefusedAtOnceAsNotARegularFile) {
  const OddInput& c = GetParam();
  ScratchDir dir;
  if (!c.make(dir.Path(c.file))) GTEST_SKIP() << "device nodes can only be made by root";
  const Outcome o = RunCliIn(dir, {"convert", c.file, "out.pcx"}, CliConditions().Deadline(10s));
  EXPECT_EQ(o.signal, 0) << "still waiting at the deadline";
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, std::string("Cannot load ") + c.file + ": not a regular file\n");
  // Only the odd input remains, so out.pcx was never created.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{c.file});
}

// Makes a FIFO that only the owner can read or write.
bool MakeFifo(const std::string& path) {
  return ::mkfifo(path.c_str(), 0600) == 0;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ConvertOddInput,
    ::testing::Values(OddInput{"fifo_bmp", "pipe.bmp", MakeFifo},
                      OddInput{"fifo_pcx", "pipe.pcx", MakeFifo},
                      OddInput{"fifo_jpg", "pipe.jpg", MakeFifo},
                      OddInput{"folder", "folder.bmp",
                               [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0; }},
                      OddInput{"device", "null.pcx", testing_support::MakeNullDevice}),
    [](const auto& info) { return std::string(info.param.name); });

// JPEG files that decode only with trouble: a damaged one gives its logo and says so on
// standard error; one of hundreds of scans and one too large are refused, naming the file.
TEST(ConvertCommand, ADamagedJpegIsConvertedAndItsWarningShown) {
  // The damaged file still converts with exit status 0. Its decoder warning is prefixed with the
  // file name, and the logo matches what the load command makes from the same file.
  ScratchDir dir;
  testing_support::WriteCutJpeg(dir.Path("cut.jpg"));
  const Outcome o = RunCliIn(dir, {"convert", "cut.jpg", "out.pcx"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "Warning: cut.jpg: Premature end of JPEG file\n");
  EXPECT_EQ(ReadBytes(dir.Path("out.pcx")), LogoFromLoadCommand(dir.Path("cut.jpg")));
}

// Both refusals exit 1 and name the file as it was given. The final listing shows that neither run
// left an output file.
TEST(ConvertCommand, ManyScansAndTooLargeJpegsAreRefusedNamingTheFile) {
  ScratchDir dir;
  testing_support::WriteManyScanJpeg(dir.Path("scans.jpg"), 8, 8, [](int, int) { return Rgb{}; });
  const Outcome scans = RunCliIn(dir, {"convert", "scans.jpg", "out.pcx"});
  EXPECT_EQ(scans.status, 1);
  EXPECT_EQ(scans.err,
            "Cannot load scans.jpg: it has more than 500 scans, more than any picture needs\n");
  testing_support::WriteJpeg(
      dir.Path("large.jpg"), 3000, 1865, 1, [](int, int) { return Rgb{}; }, 10);
  const Outcome large = RunCliIn(dir, {"convert", "large.jpg", "out.pcx"});
  EXPECT_EQ(large.status, 1);
  EXPECT_EQ(large.err,
            "Cannot load large.jpg: Out of memory! (Image Size Error!: a 3000 x 1865 picture "
            "does not fit the 16777215 bytes a decoded JPEG file may take)\n");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"large.jpg", "scans.jpg"}));
}

// A missing or extra argument exits 2. --help exits 0 and prints the usage on standard output.
TEST(ConvertCommand, UsageErrorsAndHelp) {
  ScratchDir dir;
  EXPECT_EQ(RunCliIn(dir, {"convert"}).status, 2);
  EXPECT_EQ(RunCliIn(dir, {"convert", "a.bmp"}).status, 2);
  EXPECT_EQ(RunCliIn(dir, {"convert", "a.bmp", "b.pcx", "c"}).status, 2);
  const Outcome help = RunCliIn(dir, {"convert", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: lorvane-cli convert IMAGE OUT.pcx"), std::string::npos);
}

// OUT.pcx that is no plain new file: what it is stays what it is, and the logo reaches it.
struct OutputKind {
  // One kind of existing OUT.pcx path. `check` then confirms what the path still is and what it
  // holds.
  const char* name;
  // Makes it in `dir`; returns the name to give as OUT.pcx, or nothing to skip the row.
  std::function<std::optional<std::string>(const ScratchDir&)> make;
  std::function<void(const ScratchDir&, const Bytes& logo)> check;
};

class ConvertOutput : public ::testing::TestWithParam<OutputKind> {};

// The input is a PCX file, and each `check` expects the output to hold exactly its bytes.
TEST_P(ConvertOutput, KeepsWhatThePathIsAndWritesTheLogo) {
  const OutputKind& c = GetParam();
  ScratchDir dir;
  const Bytes logo = testing_support::PcxBytes(300);
  WriteBytes(dir.Path("in.pcx"), logo);
  const std::optional<std::string> out = c.make(dir);
  if (!out) GTEST_SKIP() << "device nodes can only be made by root";
  const Outcome o = RunCliIn(dir, {"convert", "in.pcx", *out});
  EXPECT_EQ(o.status, 0) << o.err;
  c.check(dir, logo);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ConvertOutput,
    ::testing::Values(
        // As root, this used to turn the device into a regular file.
        OutputKind{"device_node",
                   [](const ScratchDir& dir) -> std::optional<std::string> {
                     // Making a device node can fail. If it does, the row is skipped.
                     if (!testing_support::MakeNullDevice(dir.Path("null"))) return std::nullopt;
                     return "null";
                   },
                   [](const ScratchDir& dir, const Bytes&) {
                     // The path is still a character device, and no other file appeared next to
                     // it.
                     EXPECT_TRUE(S_ISCHR(testing_support::LinkStat(dir.Path("null")).st_mode));
                     EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.pcx", "null"}));
                   }},
        OutputKind{"symbolic_link",
                   [](const ScratchDir& dir) -> std::optional<std::string> {
                     // The write goes through the link: the link keeps its target, and the target
                     // receives the logo.
                     WriteBytes(dir.Path("logo.pcx"), Bytes{1, 2, 3});
                     testing_support::MakeLink("logo.pcx", dir.Path("link.pcx"));
                     return "link.pcx";
                   },
                   [](const ScratchDir& dir, const Bytes& logo) {
                     EXPECT_EQ(testing_support::LinkTarget(dir.Path("link.pcx")), "logo.pcx");
                     EXPECT_EQ(ReadBytes(dir.Path("logo.pcx")), logo);
                   }},
        OutputKind{"private_file",
                   [](const ScratchDir& dir) -> std::optional<std::string> {
                     WriteBytes(dir.Path("mine.pcx"), Bytes{1, 2, 3});
                     ::chmod(dir.Path("mine.pcx").c_str(), 0600);
                     return "mine.pcx";
                   },
                   [](const ScratchDir& dir, const Bytes& logo) {
                     EXPECT_EQ(testing_support::LinkStat(dir.Path("mine.pcx")).st_mode & 0777,
                               0600u);
                     EXPECT_EQ(ReadBytes(dir.Path("mine.pcx")), logo);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConvertCommand, AFifoAsOutputGetsTheLogoAndStaysAFifo) {
  ScratchDir dir;
  const Bytes logo = testing_support::PcxBytes(300);
  WriteBytes(dir.Path("in.pcx"), logo);
  // A reader is kept on the FIFO, so the convert command can open it for writing. Drain returns
  // all that was written.
  testing_support::FifoWithReader fifo(dir.Path("pipe"));
  const Outcome o = RunCliIn(dir, {"convert", "in.pcx", "pipe"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(fifo.Drain(), std::string(logo.begin(), logo.end()));
  // The path is still a FIFO afterwards.
  EXPECT_TRUE(S_ISFIFO(testing_support::LinkStat(dir.Path("pipe")).st_mode));
}

// The output folder does not exist. The run exits 1 with a message about creating the file, and
// nothing new appears in the scratch folder.
TEST(ConvertCommand, UnwritableOutputFolderFailsCleanly) {
  ScratchDir dir;
  WriteBytes(dir.Path("in.pcx"), testing_support::PcxBytes(64));
  const Outcome o =
      RunCliIn(dir, {"convert", dir.Path("in.pcx"), dir.Path("no-such-folder/out.pcx")});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("cannot create a file in"), std::string::npos) << o.err;
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.pcx"});
}

}  // namespace
}  // namespace lorvane

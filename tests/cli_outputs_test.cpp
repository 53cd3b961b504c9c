// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// lorvane-cli's output files as a user meets them: a job never writes over one of its
// own inputs, a file that is read-only to the user is refused as cp refuses it, and paths
// in the messages stay on their line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "support/cli_run.h"
#include "support/image_fixtures.h"
#include "support/path_fixtures.h"
#include "support/test_user.h"

namespace lorvane {
namespace {

using testing_support::Bytes;
using testing_support::CliConditions;
using testing_support::ReadBytes;
using testing_support::Rgb;
using testing_support::RunCliIn;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

// A 40 × 24 24-bit picture whose red and green follow x and y, so every pixel has its own colour.
Bytes Picture() {
  return testing_support::Bmp24(40, 24, [](int x, int y) { return Rgb{uint8_t(x * 6), uint8_t(y * 10), 90}; });
}

// Every file in `dir` by name with its bytes (the runner's own capture files left out).
std::map<std::string, Bytes> Contents(const ScratchDir& dir) {
  std::map<std::string, Bytes> files;
  // Names starting with ".std" are the runner's captured output streams, and they are left out of
  // the snapshot.
  for (const std::string& name : dir.Entries())
    if (!name.starts_with(".std")) files[name] = ReadBytes(dir.Path(name));
  return files;
}

struct SelfWrite {
  const char* name;
  std::vector<std::string> args;
  const char* said;  // the refusal on standard error
};

class OutputOntoAnInput : public ::testing::TestWithParam<SelfWrite> {};

// a.bmp is reachable under three names: itself, link.pcx (a symbolic link to it) and hard.png (a
// hard link to it). A refusal must leave every file's bytes, a.bmp's inode and the link's target
// unchanged.
TEST_P(OutputOntoAnInput, IsRefusedBeforeAnythingIsWritten) {
  ScratchDir dir;
  WriteBytes(dir.Path("a.bmp"), Picture());
  WriteBytes(dir.Path("b.bmp"), Picture());
  testing_support::MakeLink("a.bmp", dir.Path("link.pcx"));
  ASSERT_EQ(::link(dir.Path("a.bmp").c_str(), dir.Path("hard.png").c_str()), 0);
  const auto before = Contents(dir);
  const ino_t inode = testing_support::LinkStat(dir.Path("a.bmp")).st_ino;

  const testing_support::CliOutcome o = RunCliIn(dir, GetParam().args);
  EXPECT_EQ(o.status, 1) << o.err;
  // The whole of standard error must be this single refusal line. It names the output as given and
  // the input it resolves to.
  EXPECT_EQ(o.err, std::string(GetParam().said) + "\n");
  EXPECT_EQ(o.out, "") << "nothing was loaded or listed";
  EXPECT_EQ(Contents(dir), before);
  EXPECT_EQ(testing_support::LinkStat(dir.Path("a.bmp")).st_ino, inode);
  EXPECT_EQ(testing_support::LinkTarget(dir.Path("link.pcx")), "a.bmp");
}

// Each case reaches an input through a different path: the same name, a symbolic link, a hard
// link, or a "./" spelling of a listed input file.
INSTANTIATE_TEST_SUITE_P(
    Commands, OutputOntoAnInput,
    ::testing::Values(
        SelfWrite{"convert_onto_itself",
                  {"convert", "a.bmp", "a.bmp"},
                  "lorvane-cli convert: cannot write a.bmp: it is the input file a.bmp"},
        SelfWrite{"convert_through_a_symbolic_link",
                  {"convert", "a.bmp", "link.pcx", "--width", "20"},
                  "lorvane-cli convert: cannot write link.pcx: it is the input file a.bmp"},
        SelfWrite{"preview_onto_a_second_name",
                  {"preview", "a.bmp", "hard.png"},
                  "lorvane-cli preview: cannot write hard.png: it is the input file a.bmp"},
        SelfWrite{"pack_onto_one_of_its_files",
                  {"pack", "-o", "./b.bmp", "a.bmp", "b.bmp"},
                  "lorvane-cli pack: cannot write ./b.bmp: it is the input file b.bmp"}),
    [](const auto& info) { return std::string(info.param.name); });

// The job runs as an ordinary user, because root would get past the 0444 mode. The folder belongs
// to that user, so the file could be replaced. The unchanged inode, bytes and mode show that it
// was not.
TEST(CliOutputs, AFileReadOnlyToTheUserIsRefusedAsCpRefusesIt) {
  const testing_support::TestUser me = testing_support::OrdinaryUser();
  ScratchDir dir;
  testing_support::GiveTo(dir.dir(), me);
  WriteBytes(dir.Path("a.bmp"), Picture());
  WriteBytes(dir.Path("out.pcx"), Bytes{1, 2, 3});
  for (const char* name : {"a.bmp", "out.pcx"}) testing_support::GiveTo(dir.Path(name), me);
  ::chmod(dir.Path("out.pcx").c_str(), 0444);
  const ino_t inode = testing_support::LinkStat(dir.Path("out.pcx")).st_ino;

  const testing_support::CliOutcome o =
      RunCliIn(dir, {"convert", "a.bmp", "out.pcx"}, CliConditions().RunAs(me));
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_EQ(o.err, "lorvane-cli convert: cannot write out.pcx: Permission denied\n");
  EXPECT_EQ(ReadBytes(dir.Path("out.pcx")), (Bytes{1, 2, 3}));
  EXPECT_EQ(testing_support::LinkStat(dir.Path("out.pcx")).st_ino, inode);
  EXPECT_EQ(testing_support::LinkStat(dir.Path("out.pcx")).st_mode & 07777, 0444u);
}

// bad.bmp is only a signature and two zero bytes, so one input fails and the pack is not written.
// The output name holds a newline and an escape sequence, which must be printed escaped.
TEST(CliOutputs, AnImagePathThatIsNotWrittenIsNamedOnOneLine) {
  ScratchDir dir;
  WriteBytes(dir.Path("a.bmp"), Picture());
  WriteBytes(dir.Path("bad.bmp"), Bytes{'B', 'M', 0, 0});
  const testing_support::CliOutcome o =
      RunCliIn(dir, {"pack", "-o", "image\n\x1b[1m.bin", "a.bmp", "bad.bmp"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("lorvane-cli pack: image\\n\\x1b[1m.bin not written: not every file was "
                       "loaded\n"),
            std::string::npos)
      << o.err;
  // No raw escape byte may reach standard error.
  EXPECT_EQ(o.err.find('\x1b'), std::string::npos) << o.err;
}

}  // namespace
}  // namespace lorvane

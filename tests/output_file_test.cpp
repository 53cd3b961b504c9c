// The output writer over every kind of path it may meet: new and existing files, symbolic
// links, files of several names, FIFOs, devices and folders; and a run stopped half-way.
#include "files/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/image_fixtures.h"
#include "support/path_fixtures.h"

namespace lorvane {
namespace {

using testing_support::Bytes;
using testing_support::FifoWithReader;
using testing_support::LinkStat;
using testing_support::LinkTarget;
using testing_support::MakeLink;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

const Bytes kOld{'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's'};
const Bytes kNew{'n', 'e', 'w'};

std::string Text(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// The folder holds exactly `names`: no temporary file was left behind.
void ExpectOnly(const ScratchDir& dir, std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  EXPECT_EQ(dir.Entries(), names);
}

struct PathCase {
  const char* name;
  // Makes what the path leads to; returns the path to write. Sets `skip` when this machine
  // cannot make it.
  std::function<std::string(const ScratchDir&, std::string& skip)> make;
  // Checks the outcome of writing kNew to it (`error` empty on success).
  std::function<void(const ScratchDir&, const std::string& error)> check;
};

class OutputPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(OutputPath, IsWrittenTheWayItsKindAsks) {
  const PathCase& c = GetParam();
  ScratchDir dir;
  std::string skip;
  const std::string path = c.make(dir, skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  const std::optional<std::string> failure = WriteFileWhole(path, kNew);
  c.check(dir, failure.value_or(""));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OutputPath,
    ::testing::Values(
        PathCase{"new_file_gets_0644_less_the_umask",
                 [](const ScratchDir& dir, std::string&) {
                   ::umask(027);
                   return dir.Path("new.pcx");
                 },
                 [](const ScratchDir& dir, const std::string& error) {
                   ::umask(022);
                   EXPECT_EQ(error, "");
                   EXPECT_EQ(ReadBytes(dir.Path("new.pcx")), kNew);
                   EXPECT_EQ(LinkStat(dir.Path("new.pcx")).st_mode & 07777, 0640u);
                   ExpectOnly(dir, {"new.pcx"});
                 }},
        PathCase{"existing_file_keeps_its_permissions",
                 [](const ScratchDir& dir, std::string&) {
                   WriteBytes(dir.Path("own.pcx"), kOld);
                   ::chmod(dir.Path("own.pcx").c_str(), 0600);
                   return dir.Path("own.pcx");
                 },
                 [](const ScratchDir& dir, const std::string& error) {
                   EXPECT_EQ(error, "");
                   EXPECT_EQ(ReadBytes(dir.Path("own.pcx")), kNew);
                   EXPECT_EQ(LinkStat(dir.Path("own.pcx")).st_mode & 07777, 0600u);
                   ExpectOnly(dir, {"own.pcx"});
                 }},
        PathCase{"existing_file_keeps_its_owner",
                 [](const ScratchDir& dir, std::string& skip) {
                   WriteBytes(dir.Path("theirs.pcx"), kOld);
                   if (::chown(dir.Path("theirs.pcx").c_str(), 4321, 4322) != 0)
                     skip = "only root can give a file to another user";
                   return dir.Path("theirs.pcx");
                 },
                 [](const ScratchDir& dir, const std::string& error) {
                   EXPECT_EQ(error, "");
                   EXPECT_EQ(ReadBytes(dir.Path("theirs.pcx")), kNew);
                   EXPECT_EQ(LinkStat(dir.Path("theirs.pcx")).st_uid, 4321u);
                   EXPECT_EQ(LinkStat(dir.Path("theirs.pcx")).st_gid, 4322u);
                 }},
        PathCase{"symbolic_link_is_followed_and_stays",
                 [](const ScratchDir& dir, std::string&) {
                   ::mkdir(dir.Path("real").c_str(), 0700);
                   WriteBytes(dir.Path("real/logo.pcx"), kOld);
                   MakeLink("real/logo.pcx", dir.Path("link.pcx"));
                   return dir.Path("link.pcx");
                 },
                 [](const ScratchDir& dir, const std::string& error) {
                   EXPECT_EQ(error, "");
                   EXPECT_EQ(LinkTarget(dir.Path("link.pcx")), "real/logo.pcx");
                   EXPECT_EQ(ReadBytes(dir.Path("real/logo.pcx")), kNew);
                   ExpectOnly(dir, {"link.pcx", "real"});
                 }},
        PathCase{"chain_of_links_and_a_dangling_end",
                 [](const ScratchDir& dir, std::string&) {
                   MakeLink("second", dir.Path("first"));
                   MakeLink(dir.Path("made-here"), dir.Path("second"));
                   return dir.Path("first");
                 },
                 [](const ScratchDir& dir, const std::string& error) {
                   EXPECT_EQ(error, "");
                   EXPECT_EQ(LinkTarget(dir.Path("first")), "second");
                   EXPECT_TRUE(S_ISLNK(LinkStat(dir.Path("second")).st_mode));
                   EXPECT_EQ(ReadBytes(dir.Path("made-here")), kNew);
                 }},
        PathCase{"file_of_two_names_is_written_through",
                 [](const ScratchDir& dir, std::string&) {
                   WriteBytes(dir.Path("one"), kOld);
                   EXPECT_EQ(::link(dir.Path("one").c_str(), dir.Path("two").c_str()), 0);
                   return dir.Path("one");
                 },
                 [](const ScratchDir& dir, const std::string& error) {
                   EXPECT_EQ(error, "");
                   EXPECT_EQ(ReadBytes(dir.Path("two")), kNew);
                   EXPECT_EQ(LinkStat(dir.Path("one")).st_ino, LinkStat(dir.Path("two")).st_ino);
                   EXPECT_EQ(LinkStat(dir.Path("one")).st_nlink, 2u);
                   ExpectOnly(dir, {"one", "two"});
                 }},
        PathCase{"device_is_written_in_place",
                 [](const ScratchDir& dir, std::string& skip) {
                   if (!testing_support::MakeNullDevice(dir.Path("null")))
                     skip = "device nodes cannot be made here (root only)";
                   return dir.Path("null");
                 },
                 [](const ScratchDir& dir, const std::string& error) {
                   EXPECT_EQ(error, "");
                   EXPECT_TRUE(S_ISCHR(LinkStat(dir.Path("null")).st_mode));
                   ExpectOnly(dir, {"null"});
                 }},
        PathCase{"folder_is_refused_and_kept",
                 [](const ScratchDir& dir, std::string&) {
                   ::mkdir(dir.Path("folder").c_str(), 0700);
                   WriteBytes(dir.Path("folder/inside"), kOld);
                   return dir.Path("folder");
                 },
                 [](const ScratchDir& dir, const std::string& error) {
                   EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
                   EXPECT_EQ(ReadBytes(dir.Path("folder/inside")), kOld);
                   ExpectOnly(dir, {"folder"});
                 }},
        PathCase{"missing_folder_is_refused",
                 [](const ScratchDir& dir, std::string&) { return dir.Path("none/out.pcx"); },
                 [](const ScratchDir& dir, const std::string& error) {
                   EXPECT_EQ(error, "cannot create a file in " + dir.Path("none") +
                                        ": No such file or directory");
                   ExpectOnly(dir, {});
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputFile, AFifoGetsTheBytesAndStaysAFifo) {
  ScratchDir dir;
  FifoWithReader fifo(dir.Path("pipe"));
  EXPECT_EQ(WriteFileWhole(dir.Path("pipe"), kNew), std::nullopt);
  EXPECT_EQ(fifo.Drain(), Text(kNew));
  EXPECT_TRUE(S_ISFIFO(LinkStat(dir.Path("pipe")).st_mode));
  ExpectOnly(dir, {"pipe"});
}

TEST(OutputFile, UncommittedWritesLeaveTheTargetAndNoTemporary) {
  ScratchDir dir;
  WriteBytes(dir.Path("kept.bin"), kOld);
  for (bool unnamed : {true, false}) {
    {
      OutputFile out(dir.Path("kept.bin"), {.unnamedTemporary = unnamed});
      ASSERT_TRUE(out.isOpen()) << out.error();
      EXPECT_FALSE(out.writesInPlace());
      ASSERT_TRUE(out.Write(kNew));
    }
    EXPECT_EQ(ReadBytes(dir.Path("kept.bin")), kOld);
    ExpectOnly(dir, {"kept.bin"});
  }
}

// The signal that ended `body`, run in a child process (0 when none did).
int SignalThatEnds(const std::function<void()>& body) {
  return testing_support::RunInChild([&] {
           body();
           return 0;
         })
      .signal;
}

TEST(OutputFile, StoppedBySigintOrSigtermItRemovesItsNamedTemporary) {
  for (int signal : {SIGINT, SIGTERM}) {
    ScratchDir dir;
    WriteBytes(dir.Path("target.bin"), kOld);
    const int ended = SignalThatEnds([&] {
      OutputFile out(dir.Path("target.bin"), {.unnamedTemporary = false});
      if (!out.isOpen() || out.usesUnnamedTemporary() || !out.Write(kNew)) ::_exit(3);
      ::raise(signal);
      ::_exit(4);
    });
    EXPECT_EQ(ended, signal) << "the program still ends by the signal";
    EXPECT_EQ(ReadBytes(dir.Path("target.bin")), kOld);
    ExpectOnly(dir, {"target.bin"});
  }
}

TEST(OutputFile, AnIgnoredSignalStaysIgnoredWhileWriting) {
  ScratchDir dir;
  const int ended = SignalThatEnds([&] {
    ::signal(SIGTERM, SIG_IGN);
    OutputFile out(dir.Path("target.bin"), {.unnamedTemporary = false});
    ::raise(SIGTERM);
    if (!out.Write(kNew) || out.Commit()) ::_exit(3);
  });
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(ReadBytes(dir.Path("target.bin")), kNew);
}

TEST(OutputFile, KilledHalfWayAnUnnamedTemporaryLeavesNothing) {
  ScratchDir dir;
  {
    OutputFile probe(dir.Path("probe"));
    if (!probe.usesUnnamedTemporary()) GTEST_SKIP() << "no O_TMPFILE on this file system";
  }
  WriteBytes(dir.Path("target.bin"), kOld);
  const int ended = SignalThatEnds([&] {
    OutputFile out(dir.Path("target.bin"));
    if (!out.Write(kNew)) ::_exit(3);
    ::raise(SIGKILL);
  });
  EXPECT_EQ(ended, SIGKILL);
  EXPECT_EQ(ReadBytes(dir.Path("target.bin")), kOld);
  ExpectOnly(dir, {"target.bin"});
}

}  // namespace
}  // namespace lorvane

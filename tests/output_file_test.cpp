// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The output writer over every kind of path it may meet: new and existing files, symbolic
// links, files of several names, FIFOs, devices and folders; and a run stopped half-way.
#include "files/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/failure_text.h"
#include "support/image_fixtures.h"
#include "support/path_fixtures.h"
#include "support/small_disk.h"
#include "support/test_user.h"

namespace lorvane {
namespace {

using testing_support::Bytes;
using testing_support::FailureOf;
using testing_support::FifoWithReader;
using testing_support::LinkStat;
using testing_support::LinkTarget;
using testing_support::MakeLink;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

// The two contents differ in length (9 and 3 bytes), so a writer that only overwrote the start of
// the old file would leave "new bytes" and fail every equality check against kNew.
const Bytes kOld{'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's'};
const Bytes kNew{'n', 'e', 'w'};

// Copies the bytes one for one into a string, so they can be compared with the text a FIFO reader
// drains.
std::string Text(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// The names in `folder`, sorted.
std::vector<std::string> SortedNames(const std::string& folder) {
  // directory_iterator yields names in no set order, hence the sort; the callers use it on the
  // small disk and on the folder "f", where the parent's own Entries() cannot reach.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The folder holds exactly `names`: no temporary file was left behind.
void ExpectOnly(const ScratchDir& dir, std::vector<std::string> names) {
  // The expected list is sorted here, so callers may give names in any order; an empty list claims
  // the folder holds nothing at all.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(dir.Entries(), names);
}

// One row per kind of path; `name` also becomes the test's name through the last lambda of the
// instantiation, so it must stay a valid identifier.
struct PathCase {
  const char* name;
  // Makes what the path leads to; returns the path to write. Sets `skip` when this machine
  // cannot make it.
  std::function<std::string(const ScratchDir&, std::string& skip)> make;
  // Checks the outcome of writing kNew to it (`error` empty on success).
  std::function<void(const ScratchDir&, const std::string& error)> check;
};

class OutputPath : public ::testing::TestWithParam<PathCase> {};

// Each row gets a fresh scratch folder: make builds the path, a non-empty `skip` stops the test,
// then kNew is written whole and the outcome goes to check.
TEST_P(OutputPath, IsWrittenTheWayItsKindAsks) {
  const PathCase& c = GetParam();
  ScratchDir dir;
  std::string skip;
  const std::string path = c.make(dir, skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  // FailureOf gives nullopt on success, so value_or("") turns success into the empty string that
  // every check compares against.
  const std::optional<std::string> failure = FailureOf(WriteFileWhole(path, kNew));
  c.check(dir, failure.value_or(""));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OutputPath,
    ::testing::Values(
        PathCase{"new_file_gets_0644_less_the_umask",
                 [](const ScratchDir& dir, std::string&) {
                   ::umask(027);
                   // The umask set above is in force during the write; check sets it back to 022
                   // first, so it does not outlive this row.
                   return dir.Path("new.pcx");
                 },
                 [](const ScratchDir& dir, const std::string& error) {
                   ::umask(022);
                   EXPECT_EQ(error, "");
                   EXPECT_EQ(ReadBytes(dir.Path("new.pcx")), kNew);
                   // 0644 under umask 027: group write is already clear and all bits for others
                   // go, so 0644 & ~027 = 0640; the 07777 mask drops the file-type bits.
                   EXPECT_EQ(LinkStat(dir.Path("new.pcx")).st_mode & 07777, 0640u);
                   ExpectOnly(dir, {"new.pcx"});
                 }},
        PathCase{"existing_file_keeps_its_permissions",
                 [](const ScratchDir& dir, std::string&) {
                   // The old file is made 0600, which no new file made under either umask here
                   // would get, so 0600 afterwards shows the existing mode was kept.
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
                   // Giving the file to uid 4321 and gid 4322 fails for a user without privilege;
                   // the row then skips instead of failing.
                   if (::chown(dir.Path("theirs.pcx").c_str(), 4321, 4322) != 0)
                     skip = "only root can give a file to another user";
                   return dir.Path("theirs.pcx");
                 },
                 [](const ScratchDir& dir, const std::string& error) {
                   EXPECT_EQ(error, "");
                   EXPECT_EQ(ReadBytes(dir.Path("theirs.pcx")), kNew);
                   // A fresh file made by the test process would belong to it, so these ids show
                   // the ownership of the old file carried over.
                   EXPECT_EQ(LinkStat(dir.Path("theirs.pcx")).st_uid, 4321u);
                   EXPECT_EQ(LinkStat(dir.Path("theirs.pcx")).st_gid, 4322u);
                 }},
        PathCase{"symbolic_link_is_followed_and_stays",
                 [](const ScratchDir& dir, std::string&) {
                   ::mkdir(dir.Path("real").c_str(), 0700);
                   WriteBytes(dir.Path("real/logo.pcx"), kOld);
                   // The link's target is relative, so it resolves against the folder holding
                   // link.pcx.
                   MakeLink("real/logo.pcx", dir.Path("link.pcx"));
                   return dir.Path("link.pcx");
                 },
                 [](const ScratchDir& dir, const std::string& error) {
                   EXPECT_EQ(error, "");
                   // The link keeps its exact target text and stays a link: the new bytes went
                   // through it into real/logo.pcx.
                   EXPECT_EQ(LinkTarget(dir.Path("link.pcx")), "real/logo.pcx");
                   EXPECT_EQ(ReadBytes(dir.Path("real/logo.pcx")), kNew);
                   ExpectOnly(dir, {"link.pcx", "real"});
                 }},
        PathCase{"chain_of_links_and_a_dangling_end",
                 [](const ScratchDir& dir, std::string&) {
                   // "first" points to "second" by a relative name; "second" points to an absolute
                   // path that does not exist yet, so the writer must follow both links and create
                   // the file at the end.
                   MakeLink("second", dir.Path("first"));
                   MakeLink(dir.Path("made-here"), dir.Path("second"));
                   return dir.Path("first");
                 },
                 [](const ScratchDir& dir, const std::string& error) {
                   EXPECT_EQ(error, "");
                   EXPECT_EQ(LinkTarget(dir.Path("first")), "second");
                   // lstat-style info shows "second" is still a link and was not replaced by a
                   // regular file.
                   EXPECT_TRUE(S_ISLNK(LinkStat(dir.Path("second")).st_mode));
                   EXPECT_EQ(ReadBytes(dir.Path("made-here")), kNew);
                 }},
        PathCase{"file_of_two_names_is_written_through",
                 [](const ScratchDir& dir, std::string&) {
                   WriteBytes(dir.Path("one"), kOld);
                   // Both names now share one inode.
                   EXPECT_EQ(::link(dir.Path("one").c_str(), dir.Path("two").c_str()), 0);
                   return dir.Path("one");
                 },
                 [](const ScratchDir& dir, const std::string& error) {
                   EXPECT_EQ(error, "");
                   // Reading through the name that was not written shows the bytes reached the
                   // shared inode.
                   EXPECT_EQ(ReadBytes(dir.Path("two")), kNew);
                   // Replacing "one" by a new file would give it a new inode and leave each name
                   // with a link count of 1; equal inodes and a count of 2 show it was written
                   // through.
                   EXPECT_EQ(LinkStat(dir.Path("one")).st_ino, LinkStat(dir.Path("two")).st_ino);
                   EXPECT_EQ(LinkStat(dir.Path("one")).st_nlink, 2u);
                   ExpectOnly(dir, {"one", "two"});
                 }},
        PathCase{"device_is_written_in_place",
                 [](const ScratchDir& dir, std::string& skip) {
                   // MakeNullDevice reports false where device nodes cannot be made, and the row
                   // skips.
                   if (!testing_support::MakeNullDevice(dir.Path("null")))
                     skip = "device nodes cannot be made here (root only)";
                   return dir.Path("null");
                 },
                 [](const ScratchDir& dir, const std::string& error) {
                   EXPECT_EQ(error, "");
                   // The node is still a character device, and ExpectOnly shows no temporary was
                   // made beside it.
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
                   // Only the system's message is checked here; the files inside the folder keep
                   // their old bytes and nothing was added beside it.
                   EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
                   EXPECT_EQ(ReadBytes(dir.Path("folder/inside")), kOld);
                   ExpectOnly(dir, {"folder"});
                 }},
        PathCase{"missing_folder_is_refused",
                 [](const ScratchDir& dir, std::string&) { return dir.Path("none/out.pcx"); },
                 [](const ScratchDir& dir, const std::string& error) {
                   // The message names the missing parent folder, not the file, and the empty list
                   // shows nothing was created.
                   EXPECT_EQ(error, "cannot create a file in " + dir.Path("none") +
                                        ": No such file or directory");
                   ExpectOnly(dir, {});
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// The fixture supplies a reader for the FIFO; without one the writer refuses, as a later test
// shows. Drain returns what the reader got.
TEST(OutputFile, AFifoGetsTheBytesAndStaysAFifo) {
  ScratchDir dir;
  FifoWithReader fifo(dir.Path("pipe"));
  EXPECT_EQ(FailureOf(WriteFileWhole(dir.Path("pipe"), kNew)), std::nullopt);
  EXPECT_EQ(fifo.Drain(), Text(kNew));
  EXPECT_TRUE(S_ISFIFO(LinkStat(dir.Path("pipe")).st_mode));
  ExpectOnly(dir, {"pipe"});
}

// The target is written under each kind of temporary in turn. Each OutputFile is destroyed at the
// end of the inner block without Commit, which must leave the target's old bytes and no temporary.
TEST(OutputFile, UncommittedWritesLeaveTheTargetAndNoTemporary) {
  ScratchDir dir;
  WriteBytes(dir.Path("kept.bin"), kOld);
  for (bool unnamed : {true, false}) {
    {
      OutputFile out(dir.Path("kept.bin"), {.unnamedTemporary = unnamed});
      ASSERT_TRUE(out.isOpen()) << out.error();
      // writesInPlace is false here, so the bytes go to a temporary, not the target.
      EXPECT_FALSE(out.writesInPlace());
      // A successful Write paired with the old bytes afterwards shows the data never reached the
      // target.
      ASSERT_TRUE(out.Write(kNew));
    }
    EXPECT_EQ(ReadBytes(dir.Path("kept.bin")), kOld);
    ExpectOnly(dir, {"kept.bin"});
  }
}

// The signal that ended `body`, run in a child process (0 when none did).
int SignalThatEnds(const std::function<void()>& body) {
  // The body runs in a child process; a body that returns makes the child return 0, so `.signal`
  // is 0 unless a signal ended it.
  return testing_support::RunInChild([&] {
           body();
           return 0;
         })
      .signal;
}

// For each signal the child writes into a named temporary, then raises the signal. The writer must
// remove the temporary and still let the signal end the process. _exit(3) marks a setup failure
// and _exit(4) a raise that returned; either ends the child normally, so `ended` is 0 and the
// first expectation fails.
TEST(OutputFile, StoppedBySigintOrSigtermItRemovesItsNamedTemporary) {
  for (int signal : {SIGINT, SIGTERM}) {
    ScratchDir dir;
    WriteBytes(dir.Path("target.bin"), kOld);
    const int ended = SignalThatEnds([&] {
      OutputFile out(dir.Path("target.bin"), {.unnamedTemporary = false});
      // The row only tests cleanup if the temporary has a name, hence the check of
      // usesUnnamedTemporary.
      if (!out.isOpen() || out.usesUnnamedTemporary() || !out.Write(kNew)) ::_exit(3);
      ::raise(signal);
      ::_exit(4);
    });
    EXPECT_EQ(ended, signal) << "the program still ends by the signal";
    EXPECT_EQ(ReadBytes(dir.Path("target.bin")), kOld);
    ExpectOnly(dir, {"target.bin"});
  }
}

// SIGTERM is ignored before the OutputFile exists. If the writer replaced that ignore with its own
// handler, the raise would end the child and `ended` would be SIGTERM; 0 and the new bytes show
// the write and Commit went on after the raise.
TEST(OutputFile, AnIgnoredSignalStaysIgnoredWhileWriting) {
  ScratchDir dir;
  const int ended = SignalThatEnds([&] {
    ::signal(SIGTERM, SIG_IGN);
    OutputFile out(dir.Path("target.bin"), {.unnamedTemporary = false});
    ::raise(SIGTERM);
    if (!out.Write(kNew) || !out.Commit().ok()) ::_exit(3);
  });
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(ReadBytes(dir.Path("target.bin")), kNew);
}

// The probe uses the same default options as the writer below, so if it gets no unnamed temporary,
// neither would the child; it is dropped uncommitted at the end of the block.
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
  // SIGKILL cannot be caught, so no cleanup runs in the child; only a temporary with no name in
  // the folder leaves the folder as it was.
  EXPECT_EQ(ended, SIGKILL);
  EXPECT_EQ(ReadBytes(dir.Path("target.bin")), kOld);
  ExpectOnly(dir, {"target.bin"});
}

// What a user other than root meets: the file's own permissions count, not only the
// folder's, and a file is never handed from its owner to the user who wrote it.
enum class Who { kMe, kSomeoneElse };
// kRefused: the write fails and the old bytes stay; kWrittenInPlace: new bytes on the same inode;
// kReplaced: new bytes on a new inode.
enum class Outcome { kRefused, kWrittenInPlace, kReplaced };

struct UserCase {
  const char* name;
  // folderMode is applied only after the file is set up, and the folder is set back to 0755 after
  // the child, so the scratch folder can be removed.
  mode_t folderMode;  // the folder is the ordinary user's
  mode_t fileMode;
  Who owner, group;
  Outcome outcome;
};

class OutputForAnOrdinaryUser : public ::testing::TestWithParam<UserCase> {};

// As root the test builds the folder and file, sets their owners and modes, then has a child
// become the ordinary user and write. It checks the message, the bytes, whether the inode changed,
// and that owner, group, mode and the folder's names are as before.
TEST_P(OutputForAnOrdinaryUser, FollowsTheFilesOwnRights) {
  const UserCase& c = GetParam();
  if ((c.owner == Who::kSomeoneElse || c.group == Who::kSomeoneElse) &&
      !testing_support::RunningAsRoot())
    GTEST_SKIP() << "only root can give a file to another user or group";
  const testing_support::TestUser me = testing_support::OrdinaryUser();
  const testing_support::TestUser other = testing_support::SomeoneElse();
  ScratchDir dir;
  ::chmod(dir.dir().c_str(), 0755);
  const std::string folder = dir.Path("f"), path = dir.Path("f/logo.pcx");
  ::mkdir(folder.c_str(), 0755);
  testing_support::GiveTo(folder, me);
  WriteBytes(path, kOld);
  testing_support::GiveTo(path, {c.owner == Who::kMe ? me.uid : other.uid,
                                 c.group == Who::kMe ? me.gid : other.gid});
  ::chmod(path.c_str(), c.fileMode);
  ::chmod(folder.c_str(), c.folderMode);
  // The state before the write is kept for the comparisons below: inode, uid, gid and the full
  // mode.
  const struct stat before = LinkStat(path);

  // Only the child changes user, so the parent keeps the rights it needs to restore the folder's
  // mode; a child that reports nothing gives nullopt.
  const std::optional<std::string> error = testing_support::TextFromChild([&] {
    if (!testing_support::BecomeUser(me)) return std::string("cannot become the ordinary user");
    return FailureOf(WriteFileWhole(path, kNew)).value_or("");
  });
  ::chmod(folder.c_str(), 0755);  // so that the scratch folder can go
  ASSERT_TRUE(error.has_value()) << "the writer did not come back";
  EXPECT_EQ(*error, c.outcome == Outcome::kRefused ? "cannot write " + path + ": Permission denied"
                                                   : "");
  EXPECT_EQ(ReadBytes(path), c.outcome == Outcome::kRefused ? kOld : kNew);
  const struct stat after = LinkStat(path);
  // The inode stays unless the row expects replacement; in the kReplaced row the new file must
  // still have the old uid, gid and mode 0640.
  EXPECT_EQ(after.st_ino == before.st_ino, c.outcome != Outcome::kReplaced) << "inode";
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode, before.st_mode);
  // No temporary was left in either folder, whatever the outcome.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"f"});
  EXPECT_EQ(SortedNames(folder), std::vector<std::string>{"logo.pcx"});
}

// Rows: mode 0444 is refused even though the folder would allow a replacement; a 0555 folder
// leaves no room for a temporary, so the 0666 file is written in place; replacing another user's
// file or a file of another group would change its owner or group, so these are written in place;
// only the user's own file in the user's own folder is replaced.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputForAnOrdinaryUser,
    ::testing::Values(
        UserCase{"read_only_file_is_refused_as_cp_refuses_it", 0755, 0444, Who::kMe, Who::kMe,
                 Outcome::kRefused},
        UserCase{"writable_file_in_a_folder_the_user_cannot_write_is_written_in_place", 0555,
                 0666, Who::kMe, Who::kMe, Outcome::kWrittenInPlace},
        UserCase{"someone_elses_file_keeps_its_owner", 0755, 0666, Who::kSomeoneElse,
                 Who::kSomeoneElse, Outcome::kWrittenInPlace},
        UserCase{"own_file_of_a_group_not_the_users_keeps_its_group", 0755, 0664, Who::kMe,
                 Who::kSomeoneElse, Outcome::kWrittenInPlace},
        // The road that stays as it was: the user's own file in the user's own folder.
        UserCase{"own_file_in_own_folder_is_replaced_whole", 0755, 0640, Who::kMe, Who::kMe,
                 Outcome::kReplaced}),
    [](const auto& info) { return std::string(info.param.name); });

// A full disk: the write is refused and every name still holds the old bytes, whichever
// road the path takes; a write that needs no more room than the file has still goes
// through.
struct FullDiskCase {
  const char* name;
  bool secondName;     // a file of two names is written in place
  size_t newSize;      // the old file holds 12 KiB
  bool expectWritten;  // else refused with "No space left on device"
};

class OutputOnAFullDisk : public ::testing::TestWithParam<FullDiskCase> {};

// In a child, a 64 KiB disk holds a 12 KiB file, with a second name in some rows, and is then
// filled. The child writes newSize bytes and reports the error, what each name holds and the
// disk's names; the parent compares that text with the expected report.
TEST_P(OutputOnAFullDisk, IsCompleteOrNotThere) {
  const FullDiskCase& c = GetParam();
  if (!testing_support::SmallDisksCanBeMounted())
    GTEST_SKIP() << "no tmpfs can be mounted here (neither root nor user namespaces)";
  ScratchDir dir;
  const std::string disk = dir.Path("disk");
  ::mkdir(disk.c_str(), 0700);
  const Bytes old(12 * 1024, 'o');
  const Bytes fresh(c.newSize, 'n');
  // The disk is the child's alone: it reports what it found, one field a line.
  const std::optional<std::string> report = testing_support::TextFromChild([&] {
    if (!testing_support::MountSmallDisk(disk, 64 * 1024)) return std::string("no disk");
    WriteBytes(disk + "/one", old);
    if (c.secondName && ::link((disk + "/one").c_str(), (disk + "/two").c_str()) != 0)
      return std::string("no second name");
    if (!testing_support::FillDisk(disk + "/filler")) return std::string("the disk did not fill");
    const std::string error = FailureOf(WriteFileWhole(disk + "/one", fresh)).value_or("");
    std::string text = error + "\n";
    for (const char* name : {"/one", "/two"}) {
      const Bytes now = ReadBytes(disk + name);
      // Each name reads as "old", "new", "none" when empty, or "other" for any mix, such as a
      // partly written file.
      text += now == old ? "old\n" : now == fresh ? "new\n" : now.empty() ? "none\n" : "other\n";
    }
    // The names are sorted and each is followed by a space, so the list always ends in a space.
    for (const std::string& name : SortedNames(disk)) text += name + " ";
    return text;
  });
  ASSERT_TRUE(report.has_value()) << "the child did not come back";
  ASSERT_NE(*report, "no disk");
  const std::string expectedState = c.expectWritten ? "new" : "old";
  const std::string error = c.expectWritten ? ""
                                            : "cannot write " + disk + "/one: No space left on device";
  const std::string names = c.secondName ? "filler one two " : "filler one ";
  // For one_name_growing the expected text is "cannot write <disk>/one: No space left on
  // device\nold\nnone\nfiller one ": "two" was never made, so it reads empty.
  EXPECT_EQ(*report, error + "\n" + expectedState + "\n" +
                         (c.secondName ? expectedState : std::string("none")) + "\n" + names);
}

// Growing 12 KiB to 20 KiB on a full disk is refused whether the file has one name or two.
// Shrinking it to 4 KiB in place needs no new room, so it goes through.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputOnAFullDisk,
    ::testing::Values(FullDiskCase{"one_name_growing", false, 20 * 1024, false},
                      FullDiskCase{"two_names_growing", true, 20 * 1024, false},
                      FullDiskCase{"two_names_shrinking", true, 4 * 1024, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputFile, ATargetWithTheLongestNameAllowedCanBeReplaced) {
  ScratchDir dir;
  // Appending anything to this name would pass NAME_MAX, so the named-temporary run passes only if
  // the temporary's name stays within the limit.
  const std::string name = std::string(251, 'n') + ".pcx";  // 255 bytes: NAME_MAX
  WriteBytes(dir.Path(name), kOld);
  for (bool unnamed : {true, false}) {
    OutputFile out(dir.Path(name), {.unnamedTemporary = unnamed});
    ASSERT_TRUE(out.isOpen()) << out.error();
    ASSERT_TRUE(out.Write(kNew));
    EXPECT_EQ(FailureOf(out.Commit()), std::nullopt)
        << (unnamed ? "unnamed" : "named") << " temporary";
    EXPECT_EQ(ReadBytes(dir.Path(name)), kNew);
    ExpectOnly(dir, {name});
    // The old bytes are written back so the second run starts from the same state as the first.
    WriteBytes(dir.Path(name), kOld);
  }
}

// Unlike the earlier FIFO test, no reader is attached, and the writer must fail at once, not
// block.
TEST(OutputFile, AFifoWithNoReaderIsRefusedAtOnce) {
  ScratchDir dir;
  ASSERT_EQ(::mkfifo(dir.Path("pipe").c_str(), 0600), 0);
  // In a child: were the open to wait for a reader, the deadline ends it.
  const std::optional<std::string> error = testing_support::TextFromChild(
      [&] { return FailureOf(WriteFileWhole(dir.Path("pipe"), kNew)).value_or(""); },
      std::chrono::seconds(5));
  // nullopt means the five-second deadline ended the child, i.e. the open waited.
  ASSERT_TRUE(error.has_value()) << "the writer waited for a reader";
  EXPECT_EQ(*error, "cannot write " + dir.Path("pipe") + ": no reader on the FIFO");
  EXPECT_TRUE(S_ISFIFO(LinkStat(dir.Path("pipe")).st_mode));
  ExpectOnly(dir, {"pipe"});
}

// "no\nsuch" does not exist, so the message names only that parent, with its newline shown as
// "\n"; the file name below it does not appear. The tab folder exists, so writing to it is refused
// with its tab shown as "\t".
TEST(OutputFile, MessagesShowControlCharactersInThePathEscaped) {
  ScratchDir dir;
  ::mkdir(dir.Path("tab\there").c_str(), 0700);
  EXPECT_EQ(FailureOf(WriteFileWhole(dir.Path("no\nsuch/out\x1b[2J.pcx"), kNew)),
            "cannot create a file in " + dir.Path("no\\nsuch") + ": No such file or directory");
  EXPECT_EQ(FailureOf(WriteFileWhole(dir.Path("tab\there"), kNew)),
            "cannot write " + dir.Path("tab\\there") + ": Is a directory");
}

// The same file through any of its names, or another file.
struct SameFileCase {
  const char* name;
  const char* output;  // beside the inputs "a.pcx" and "b.pcx"
  std::optional<std::string> refusal;
};

class InputAsOutput : public ::testing::TestWithParam<SameFileCase> {};

// Three files hold the same bytes; "link" is a symbolic link to a.pcx and "hard" a second name of
// b.pcx. The refusal names the input as it appears in `inputs`, not as the output was spelled.
TEST_P(InputAsOutput, IsRefusedThroughAnyName) {
  ScratchDir dir;
  WriteBytes(dir.Path("a.pcx"), kOld);
  WriteBytes(dir.Path("b.pcx"), kOld);
  WriteBytes(dir.Path("other.pcx"), kOld);
  MakeLink("a.pcx", dir.Path("link"));
  ASSERT_EQ(::link(dir.Path("b.pcx").c_str(), dir.Path("hard").c_str()), 0);
  const std::vector<std::string> inputs{dir.Path("a.pcx"), dir.Path("b.pcx")};
  const std::optional<std::string> refusal =
      FailureOf(RefuseInputAsOutput(dir.Path(GetParam().output), inputs));
  if (!GetParam().refusal) {
    EXPECT_EQ(refusal, std::nullopt);
    return;
  }
  EXPECT_EQ(refusal, "cannot write " + dir.Path(GetParam().output) + ": it is the input file " +
                         dir.Path(*GetParam().refusal));
}

// Refusal follows the file, not its name or its bytes: links, second names and "./" spellings of
// an input are refused, while other.pcx, whose bytes equal the inputs', and a file that does not
// exist are allowed.
INSTANTIATE_TEST_SUITE_P(
    Names, InputAsOutput,
    ::testing::Values(SameFileCase{"same_path", "a.pcx", "a.pcx"},
                      SameFileCase{"symbolic_link", "link", "a.pcx"},
                      SameFileCase{"second_name", "hard", "b.pcx"},
                      SameFileCase{"another_spelling", "./a.pcx", "a.pcx"},
                      SameFileCase{"another_file_of_the_same_bytes", "other.pcx", std::nullopt},
                      SameFileCase{"new_file", "new.pcx", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// Input and output files on Windows: only disk files are read, devices and folders are
// refused without being opened, names are UTF-8, and an output file is complete or not there.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/input_file.h"
#include "files/output_file.h"
#include "files/win32_text.h"
#include "support/failure_text.h"
#include "support/image_fixtures.h"

namespace lorvane {
namespace {

using testing_support::Bytes;
using testing_support::FailureOf;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

// Gives a view of the text's bytes without copying them, and with no terminator, so "logo" is four
// bytes. The view is valid only while the text lives, which string literals always do.
std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// One path that InputFile must refuse, with the failure kind and the reason text it must report;
// what names the case in every failure message.
struct RefusalCase {
  const char* what;
  std::string name;
  bool inScratchFolder;  // else the name is given as it is
  InputFailure failure;
  const char* reason;
};

class InputRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(InputRefusal, IsRefusedWithItsReason) {
  const RefusalCase& c = GetParam();
  ScratchDir dir;
  // Made before each case, so the "folder" case names a real directory and not a missing path.
  std::filesystem::create_directory(dir.Path("folder"));
  // Scratch-folder cases are joined to the scratch path. "NUL" and "\\\\.\\COM1" are passed
  // unchanged, because they name devices whatever the current folder is.
  const InputFile file(c.inScratchFolder ? dir.Path(c.name) : c.name);
  EXPECT_FALSE(file.isOpen()) << c.what;
  EXPECT_EQ(file.failure(), c.failure) << c.what;
  EXPECT_EQ(file.reason(), c.reason) << c.what;
}

// "COM1.png" is a device name even with an extension and inside a folder, so it must be refused
// like NUL. The missing-path reasons are the C runtime's text for ENOENT.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputRefusal,
    ::testing::Values(
        RefusalCase{"a folder", "folder", true, InputFailure::kNotRegular, "not a regular file"},
        RefusalCase{"the null device", "NUL", false, InputFailure::kNotRegular,
                    "not a regular file"},
        RefusalCase{"a serial port's name in any folder, never opened", "COM1.png", true,
                    InputFailure::kNotRegular, "not a regular file"},
        RefusalCase{"a device path", "\\\\.\\COM1", false, InputFailure::kNotRegular,
                    "not a regular file"},
        RefusalCase{"a missing file", "missing.png", true, InputFailure::kMissing,
                    "No such file or directory"},
        RefusalCase{"a missing folder on the way", "nowhere\\x.png", true,
                    InputFailure::kMissing, "No such file or directory"}));

TEST(Win32InputFile, ReadsAFileWithAUtf8NameAtAnyOffset) {
  ScratchDir dir;
  const std::string path = dir.Path("l\xC3\xB6go-\xE3\x83\xAD\xE3\x82\xB4.bmp");  // "lögo-ロゴ.bmp"
  // The temporary stream is flushed and closed at the end of this statement, so the ten bytes are
  // on disk before InputFile opens the file.
  std::ofstream(std::filesystem::u8path(path), std::ios::binary) << "0123456789";
  const InputFile file(path);
  ASSERT_TRUE(file.isOpen()) << file.reason();
  EXPECT_EQ(file.size(), 10u);
  uint8_t four[4];
  // Offset 6 with four bytes reads bytes 6 to 9, the last four of "0123456789".
  ASSERT_TRUE(file.ReadExactly(6, four));
  EXPECT_EQ(std::string(four, four + 4), "6789");
  // Offset 8 needs bytes 8 to 11, but the file ends after byte 9, so no partial read counts as
  // success.
  EXPECT_FALSE(file.ReadExactly(8, four));  // past the end
  EXPECT_FALSE(file.ChangedSinceOpen());
}

TEST(Win32OutputFile, ANewFileAppearsOnlyWhenComplete) {
  ScratchDir dir;
  const std::string path = dir.Path("new.pcx");
  {
    OutputFile out(path);
    ASSERT_TRUE(out.isOpen()) << out.error();
    ASSERT_TRUE(out.Write(AsBytes("logo")));
    // Before Commit the bytes sit somewhere other than the final name, so the name does not exist
    // yet.
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(FailureOf(out.Commit()), std::nullopt);
  }
  EXPECT_EQ(ReadBytes(path), Bytes(AsBytes("logo").begin(), AsBytes("logo").end()));
  // Only the final name is left, so the data under the temporary name has moved to it rather than
  // been copied.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"new.pcx"});  // no temporary file left
}

// ReplaceFileW also keeps the old file's attributes and security on Windows; Wine keeps
// neither on a Unix file system, so that part is Windows' own and not looked at here.
TEST(Win32OutputFile, AReplacedFileKeepsItsOldBytesUntilTheCommit) {
  ScratchDir dir;
  const std::string path = dir.Path("old.pcx");
  WriteBytes(path, AsBytes("old bytes"));
  {
    // The object is destroyed at the end of this block without a Commit.
    OutputFile out(path);
    ASSERT_TRUE(out.Write(AsBytes("new")));
    // Never committed: the old file stays, the temporary file goes.
  }
  // Nine is the length of "old bytes", so the uncommitted "new" never reached the file.
  EXPECT_EQ(ReadBytes(path).size(), 9u);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"old.pcx"});
  ASSERT_EQ(FailureOf(WriteFileWhole(path, AsBytes("new"))), std::nullopt);
  EXPECT_EQ(ReadBytes(path), Bytes(AsBytes("new").begin(), AsBytes("new").end()));
  // After the whole write the folder still holds a single entry, with no backup or temporary file
  // beside it.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"old.pcx"});
}

// Two hard links name one file. If the file were replaced by a new one under the first name, the
// second name would keep the old bytes. The old content (20 bytes) is longer than "image" (5
// bytes), so the exact match also checks that the file is cut to the new length.
TEST(Win32OutputFile, AFileOfSeveralNamesIsWrittenThroughSoEveryNameSeesIt) {
  ScratchDir dir;
  const std::string first = dir.Path("first.bin"), second = dir.Path("second.bin");
  WriteBytes(first, AsBytes("a longer old content"));
  ASSERT_TRUE(::CreateHardLinkW(WideFromUtf8(second).c_str(), WideFromUtf8(first).c_str(), nullptr));
  ASSERT_EQ(FailureOf(WriteFileWhole(first, AsBytes("image"))), std::nullopt);
  EXPECT_EQ(ReadBytes(second), Bytes(AsBytes("image").begin(), AsBytes("image").end()));
}

TEST(Win32OutputFile, AFileOfSeveralNamesKeepsItsBytesUntilTheCommit) {
  ScratchDir dir;
  const std::string first = dir.Path("first.bin"), second = dir.Path("second.bin");
  WriteBytes(first, AsBytes("old content"));
  ASSERT_TRUE(::CreateHardLinkW(WideFromUtf8(second).c_str(), WideFromUtf8(first).c_str(), nullptr));
  {
    OutputFile out(first);
    ASSERT_TRUE(out.isOpen()) << out.error();
    // A file with several names is written in place rather than replaced, so that every name sees
    // the result.
    EXPECT_TRUE(out.writesInPlace());
    ASSERT_TRUE(out.Write(AsBytes("new")));
    // Even when writing in place, the new bytes are held back until Commit, so the other name
    // still reads the old content mid-job.
    EXPECT_EQ(ReadBytes(second), Bytes(AsBytes("old content").begin(), AsBytes("old content").end()));
    // Never committed: a job that failed half way leaves the file as it was.
  }
  EXPECT_EQ(ReadBytes(second), Bytes(AsBytes("old content").begin(), AsBytes("old content").end()));
}

TEST(Win32OutputFile, AReadOnlyFileIsRefusedAndLeftAlone) {
  ScratchDir dir;
  const std::string path = dir.Path("kept.pcx");
  WriteBytes(path, AsBytes("kept"));
  ASSERT_TRUE(::SetFileAttributesW(WideFromUtf8(path).c_str(), FILE_ATTRIBUTE_READONLY));
  const auto failure = FailureOf(WriteFileWhole(path, AsBytes("new")));
  ::SetFileAttributesW(WideFromUtf8(path).c_str(), FILE_ATTRIBUTE_NORMAL);  // ScratchDir removes it
  ASSERT_TRUE(failure.has_value());
  // The refusal reports the C runtime's text for EACCES after the path.
  EXPECT_EQ(*failure, "cannot write " + path + ": Permission denied");
  EXPECT_EQ(ReadBytes(path), Bytes(AsBytes("kept").begin(), AsBytes("kept").end()));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"kept.pcx"});  // no temporary file either
}

// The output is matched against the inputs as the same file, not as the same name or the same
// bytes. The message names the input path as listed, not the alias.
TEST(Win32OutputFile, AnOutputThatIsOneOfTheInputsIsFoundThroughAnyName) {
  ScratchDir dir;
  const std::string input = dir.Path("logo.bmp"), other = dir.Path("other.bmp");
  const std::string alias = dir.Path("alias.bmp");
  WriteBytes(input, AsBytes("BM"));
  WriteBytes(other, AsBytes("BM"));
  ASSERT_TRUE(::CreateHardLinkW(WideFromUtf8(alias).c_str(), WideFromUtf8(input).c_str(), nullptr));
  const std::vector<std::string> inputs{other, input};
  EXPECT_EQ(FailureOf(RefuseInputAsOutput(alias, inputs)),
            "cannot write " + alias + ": it is the input file " + input);
  EXPECT_EQ(FailureOf(RefuseInputAsOutput(input, inputs)),
            "cannot write " + input + ": it is the input file " + input);
  EXPECT_EQ(FailureOf(RefuseInputAsOutput(dir.Path("new.pcx"), inputs)),
            std::nullopt);  // not there yet
  // "other" has the same two bytes as the input, but it is a different file, so it is not refused.
  EXPECT_EQ(FailureOf(RefuseInputAsOutput(other, std::vector<std::string>{input})), std::nullopt);
}

TEST(Win32OutputFile, ADeviceIsWrittenInPlaceAndAMissingFolderIsRefused) {
  // A device is written in place and the bytes are dropped. There is no temporary file and no
  // replace, and the call succeeds.
  EXPECT_EQ(FailureOf(WriteFileWhole("NUL", AsBytes("dropped"))), std::nullopt);
  ScratchDir dir;
  const auto failure = FailureOf(WriteFileWhole(dir.Path("nowhere\\x.pcx"), AsBytes("x")));
  ASSERT_TRUE(failure.has_value());
  EXPECT_NE(failure->find("No such file or directory"), std::string::npos) << *failure;
}

}  // namespace
}  // namespace lorvane

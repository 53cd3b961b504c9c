// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The settings file: defaults, what a stored entry loads as, what a save writes, and that a
// save never leaves a broken file.

#include "config/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/child_process.h"
#include "support/config_home.h"
#include "support/failure_text.h"
#include "support/path_fixtures.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;
using testing_support::FailureOf;
using testing_support::ScopedConfigHome;

// Reads the whole file in binary mode so that "\r" and other bytes come back exactly as stored; a
// file that cannot be opened yields an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates the parent folders first, so a test can place a settings file before the store has ever
// made its folder; binary mode keeps "\r\n" rows byte for byte.
void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Section -> entry lines, as a reader of the file would see them.
std::map<std::string, std::vector<std::string>> Sections(const std::string& text) {
  // Lines starting with '[' set the current section to the text between the first and last
  // character; lines holding '=' go under that section, and blank or comment lines are dropped.
  // For example, "[SERIAL]\nPORT=3\n" gives {"SERIAL": {"PORT=3"}}, and entries before any header
  // land under "".
  std::map<std::string, std::vector<std::string>> sections;
  std::string current, line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (line.starts_with('['))
      current = line.substr(1, line.size() - 2);
    else if (line.find('=') != std::string::npos)
      sections[current].push_back(line);
  }
  return sections;
}

// Each test gets its own config home from the fixture, and file() is where the store must keep its
// settings inside it.
class SettingsStoreTest : public ::testing::Test {
 protected:
  ScopedConfigHome home;
  std::string file() const { return home.path() + "/TarvikSystems/TKFw_Download.conf"; }
};

TEST_F(SettingsStoreTest, TheFileLivesUnderXdgConfigHomeElseUnderHome) {
  EXPECT_EQ(SettingsFilePath(), file());
  // HOME is saved so it can be put back, since the next lines point it at a path that does not
  // exist.
  const std::string oldHome = ::getenv("HOME") ? ::getenv("HOME") : "";
  ::setenv("XDG_CONFIG_HOME", "relative/not/used", 1);
  ::setenv("HOME", "/home/someone", 1);
  // A relative XDG_CONFIG_HOME is passed over, so the path falls back to $HOME/.config.
  EXPECT_EQ(SettingsFilePath(), "/home/someone/.config/TarvikSystems/TKFw_Download.conf");
  ::setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(SettingsStoreTest, FirstRunLoadsTheDefaultsAndWritesNothing) {
  // Non-default values are set first, so the checks show that a load with no file resets every
  // field, not just the ones it finds.
  ConnectionSettings s;
  s.portNumber = 9;
  s.printerSet.density = 4;
  s.commMode = 2;
  LoadConnectionSettings(s);
  EXPECT_EQ(s.portNumber, 1);
  EXPECT_EQ(s.baudRate, 57600u);
  EXPECT_EQ(s.dataBits, 8);
  EXPECT_EQ(s.parity, 0);
  EXPECT_EQ(s.stopBits, 0);
  EXPECT_EQ(s.flowControl, kFlowXonXoff);
  EXPECT_EQ(s.autoWrap, 1u);
  EXPECT_EQ(s.newLine, 0u);
  EXPECT_EQ(s.localEcho, 0u);
  EXPECT_EQ(s.commMode, 0);
  EXPECT_EQ(s.printerSet.density, 0);
  // A load only reads: not even the folder may appear.
  EXPECT_FALSE(fs::exists(home.path() + "/TarvikSystems"));
}

// One row: the file's text and the four fields expected after loading it.
struct StoredCase {
  const char* name;
  std::string fileText;
  uint8_t port;
  uint32_t baud;
  uint8_t dataBits;
  uint32_t localEcho;
};

// Joins the fixture and the row parameter, so each row loads from a fresh config home.
class StoredEntries : public SettingsStoreTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredEntries, LoadAsTheirValueOrTheirDefault) {
  WriteFile(file(), GetParam().fileText);
  ConnectionSettings s;
  LoadConnectionSettings(s);
  EXPECT_EQ(s.portNumber, GetParam().port);
  EXPECT_EQ(s.baudRate, GetParam().baud);
  EXPECT_EQ(s.dataBits, GetParam().dataBits);
  EXPECT_EQ(s.localEcho, GetParam().localEcho);
}

// In Low8Bits, only the low 8 bits of a value are kept: PORT=300 loads as 44 (300 - 256) and DATA
// BIT=263 as 7. Zero, hex, negative, non-numeric, empty and over-32-bit values fall back to the
// default, while 4294967295 is still taken. Sections and keys match despite blanks, case and
// "\r\n". Keys under another section are ignored, and the first of two entries wins.
INSTANTIATE_TEST_SUITE_P(
    Files, StoredEntries,
    ::testing::Values(
        StoredCase{"Stored", "[SERIAL]\nPORT=3\nBAUD=9600\nDATA BIT=7\n[OPTION]\nLOCALECHO=1\n", 3,
                   9600, 7, 1},
        StoredCase{"Low8Bits", "[SERIAL]\nPORT=300\nDATA BIT=263\n", 44, 57600, 7, 0},
        StoredCase{"BaudZero", "[SERIAL]\nBAUD=0\n", 1, 57600, 8, 0},
        StoredCase{"NotANumber", "[SERIAL]\nPORT=three\nBAUD=0x2580\nDATA BIT=-7\n", 1, 57600, 8,
                   0},
        StoredCase{"Above32Bits", "[SERIAL]\nBAUD=4294967296\nPORT=99999999999\n", 1, 57600, 8, 0},
        StoredCase{"Largest32Bits", "[SERIAL]\nBAUD=4294967295\n", 1, 4294967295u, 8, 0},
        StoredCase{"Empty", "[SERIAL]\nBAUD=\nPORT\n", 1, 57600, 8, 0},
        StoredCase{"BlanksAndCase", "[ serial ]\r\n  port = 5 \r\nBaud=19200\r\n", 5, 19200, 8, 0},
        StoredCase{"WrongSection", "[OPTION]\nPORT=5\n[PRINTER SET]\nBAUD=9600\n", 1, 57600, 8, 0},
        StoredCase{"FirstEntryWins", "[SERIAL]\nPORT=4\nPORT=6\n", 4, 57600, 8, 0},
        StoredCase{"Garbage", std::string("\x01\x02[[[\n=\n\0\0", 11), 1, 57600, 8, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(SettingsStoreTest, AnUnreadableFileReadsAsDefaultsAndIsNotOverwritten) {
  // A folder at the file's path makes the open fail without the file being missing.
  fs::create_directories(file());  // a folder where the file should be: it cannot be read
  ConnectionSettings s;
  LoadConnectionSettings(s);
  EXPECT_EQ(s.baudRate, 57600u);
  // The save must fail, name the file in its reason, and leave the folder where it is.
  const auto saved = SaveConnectionSettings(s);
  EXPECT_FALSE(saved.ok());
  const std::string error = FailureOf(saved).value_or("");
  EXPECT_NE(error.find("TKFw_Download.conf"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(file()));
  EXPECT_FALSE(WriteSettingValue(kSerialSubkey, "PORT", 2));
}

// A FIFO in place of the file: read as defaults at once, never opened to wait for a writer
// (that used to block download and test-print for good), and never replaced by a save.
TEST_F(SettingsStoreTest, AFifoInPlaceOfTheFileReadsAsDefaultsAndIsKept) {
  // The parent folder must exist before mkfifo can place the FIFO there.
  fs::create_directories(fs::path(file()).parent_path());
  ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
  // Runs in a child process, so an open that blocks on the FIFO is ended by the 10 s alarm instead
  // of hanging the test. Return codes 1 to 3 tell which step failed.
  const testing_support::ChildEnd end = testing_support::RunInChild(
      [] {
        ConnectionSettings s;
        // Starting from 1 means a result of 57600 proves the load really ran.
        s.baudRate = 1;
        LoadConnectionSettings(s);
        if (s.baudRate != 57600u) return 1;
        if (ReadSettingValue(kSerialSubkey, "PORT", 9) != 9u) return 2;
        if (SaveConnectionSettings(s).ok() || WriteSettingValue(kSerialSubkey, "PORT", 2)) return 3;
        return 0;
      },
      std::chrono::seconds(10));
  // A nonzero signal means the alarm ended the child while it was still blocked.
  EXPECT_EQ(end.signal, 0) << "still waiting on the FIFO at the deadline";
  EXPECT_EQ(end.exitStatus, 0);
  // The path is still a FIFO, so no save replaced it.
  EXPECT_TRUE(S_ISFIFO(testing_support::LinkStat(file()).st_mode));
}

TEST_F(SettingsStoreTest, SaveWritesAllValuesInThreeSections) {
  ConnectionSettings s;
  s.portNumber = 3;
  s.baudRate = 115200;
  s.flowControl = 2;
  s.localEcho = 1;
  // Only four fields are set; every other value in the file is its default.
  ASSERT_TRUE(SaveConnectionSettings(s).ok());
  const auto sections = Sections(ReadFile(file()));
  using Lines = std::vector<std::string>;
  EXPECT_EQ(sections.at("SERIAL"),
            (Lines{"PORT=3", "BAUD=115200", "DATA BIT=8", "PARITY=0", "STOP BIT=0", "FLOW=2"}));
  EXPECT_EQ(sections.at("OPTION"),
            (Lines{"AUTOWRAP=1", "NEWLINE=0", "LOCALECHO=1", "START_ADDRESS=0"}));
  EXPECT_EQ(sections.at("PRINTER SET"),
            (Lines{"DOWNLOAD BAUD=0", "RESET DELAY=0", "COMM MODE=0", "BAUD=0", "DATA BIT=0",
                   "PARITY=0", "STOP BIT=0", "DENSITY=0", "MARK=0", "SENSOR=0",
                   "USE CURRENT SETTING=0", "SET MODE=0"}));
  // Exactly these three sections, with the entries in the fixed order checked above.
  EXPECT_EQ(sections.size(), 3u);

  struct stat st;
  ASSERT_EQ(::stat(file().c_str(), &st), 0);
  // The file is readable and writable by its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ConnectionSettings loaded;
  LoadConnectionSettings(loaded);
  EXPECT_EQ(loaded.portNumber, 3);
  EXPECT_EQ(loaded.baudRate, 115200u);
  EXPECT_EQ(loaded.flowControl, 2);
  EXPECT_EQ(loaded.localEcho, 1u);
}

TEST_F(SettingsStoreTest, SaveKeepsEntriesAndLinesItDoesNotKnow) {
  // The file has a comment line, an unknown entry in SERIAL, a blank line and a section the store
  // does not use.
  WriteFile(file(), "; written by hand\n[SERIAL]\nPORT=7\nEXTRA = 5\n\n[OTHER TOOL]\nname=value\n");
  ConnectionSettings s;
  s.portNumber = 2;
  ASSERT_TRUE(SaveConnectionSettings(s).ok());
  const std::string text = ReadFile(file());
  // Known entries are replaced where they stand, and the other lines stay in their place.
  EXPECT_TRUE(text.starts_with("; written by hand\n[SERIAL]\nPORT=2\nEXTRA = 5\n")) << text;
  EXPECT_NE(text.find("\n[OTHER TOOL]\nname=value\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("PORT=7"), std::string::npos);
  // Seven entries: EXTRA plus the six SERIAL entries every save writes.
  EXPECT_EQ(Sections(text).at("SERIAL").size(), 7u);
}

TEST_F(SettingsStoreTest, WriteAndReadOneValue) {
  EXPECT_TRUE(WriteSettingValue(kSerialSubkey, "PORT", 12));
  EXPECT_TRUE(WriteSettingValue(kOptionSubkey, "LOCALECHO", 1));
  EXPECT_EQ(ReadSettingValue(kSerialSubkey, "PORT", 1), 12u);
  EXPECT_EQ(ReadSettingValue(kOptionSubkey, "LOCALECHO", 0), 1u);
  // A key read from a section where it was never written returns the fallback given.
  EXPECT_EQ(ReadSettingValue(kPrinterSetSubkey, "PORT", 77), 77u);
  // Paths outside our key and names that cannot stand in the file are refused.
  EXPECT_FALSE(WriteSettingValue("Software\\Elsewhere\\SERIAL", "PORT", 1));
  // A name holding '=' or a line break could not be read back as one entry.
  EXPECT_FALSE(WriteSettingValue(kSerialSubkey, "A=B", 1));
  EXPECT_FALSE(WriteSettingValue(kSerialSubkey, "LINE\nBREAK", 1));
  EXPECT_EQ(ReadSettingValue("Software\\Elsewhere\\SERIAL", "PORT", 5), 5u);
  // Single writes add only their own sections, SERIAL and OPTION, and not the full set a save
  // writes.
  EXPECT_EQ(Sections(ReadFile(file())).size(), 2u);
}

TEST_F(SettingsStoreTest, ASaveThatCannotBeWrittenLeavesTheOldFile) {
  const std::string old = "[SERIAL]\nPORT=4\n";
  WriteFile(file(), old);
  // A child whose files may not grow past a few bytes: its save fails as on a full disk.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{8, 8};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ConnectionSettings s;
    const auto saved = SaveConnectionSettings(s);
    const std::string error = FailureOf(saved).value_or("");
    ::_exit(!saved.ok() && error.find("File too large") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The old text survives the failed save byte for byte.
  EXPECT_EQ(ReadFile(file()), old);
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(home.path() + "/TarvikSystems"))
    ++files;
  // One entry in the folder: the settings file itself.
  EXPECT_EQ(files, 1u);  // no temporary file left behind
}

TEST_F(SettingsStoreTest, AFolderThatCannotBeMadeFailsTheSave) {
  const std::string blocker = home.path() + "/plain-file";
  WriteFile(blocker, "x");
  ::setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
  const auto saved = SaveConnectionSettings(ConnectionSettings{});
  EXPECT_FALSE(saved.ok());
  const std::string error = FailureOf(saved).value_or("");
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
}

// Where the settings go is the user's to name, control characters and all: the reason a
// save failed still reads as one line.
TEST_F(SettingsStoreTest, AFailedSaveNamesItsPathOnOneLine) {
  struct Case {
    std::string configHome;
    std::string shown;  // how the error names it
  };
  // A newline and an escape character in the config home; the error must show them escaped as "\n"
  // and "\x1b".
  const std::string blocker = home.path() + "/plain\nfile\x1b";
  WriteFile(blocker, "x");  // no folder can be made inside it
  const std::string tabbed = home.path() + "/tab\there";
  // A folder where the file belongs, so this save fails at the file itself, not at the folder.
  fs::create_directories(tabbed + "/TarvikSystems/TKFw_Download.conf");  // unreadable
  for (const Case& c : {Case{blocker, "/plain\\nfile\\x1b"}, Case{tabbed, "/tab\\there/"}}) {
    ::setenv("XDG_CONFIG_HOME", c.configHome.c_str(), 1);
    const auto saved = SaveConnectionSettings(ConnectionSettings{});
    EXPECT_FALSE(saved.ok());
    const std::string error = FailureOf(saved).value_or("");
    // No raw control character may reach the message.
    EXPECT_EQ(error.find_first_of("\n\t\x1b"), std::string::npos) << error;
    EXPECT_NE(error.find(c.shown), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace lorvane

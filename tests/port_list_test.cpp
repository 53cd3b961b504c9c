// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The port list over a made-up /sys/class/tty and /dev/serial/by-id, so that what this
// machine has plugged in never matters.

#include "config/port_list.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "support/config_home.h"
#include "support/image_fixtures.h"
#include "support/path_fixtures.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;
using testing_support::ScopedConfigHome;

// The tty tree, the by-id folder and the numbers file all live under a scratch config home. Each
// test sees only the devices made in SetUp and by itself, and starts with no numbers file.
class PortListTest : public ::testing::Test {
 protected:
  ScopedConfigHome home;
  PortListSources sources;

  void SetUp() override {
    sources.sysClassTty = home.path() + "/sys/class/tty";
    // Device paths are listed under the real /dev while the sysfs tree is made up.
    sources.devFolder = "/dev";
    sources.byIdFolder = home.path() + "/dev/serial/by-id";
    // The numbers file is where the numbers given to devices are saved between runs.
    sources.numbersFile = home.path() + "/numbers";
    fs::create_directories(sources.sysClassTty);
    fs::create_directories(sources.byIdFolder);
    AddTty("tty0", false);       // a virtual console: no device behind it
    AddTty("ttyS0", true, "4");  // a UART that answered
    AddTty("ttyS1", true, "0");  // a serial-core slot with no UART
    // ttyUSB0 and ttyACM0 have a device folder but no type file. Both are listed, unlike tty0 with
    // no device and ttyS1 with type 0.
    AddTty("ttyUSB0", true);
    AddTty("ttyACM0", true);
    // This by-id link names ttyUSB0, which is then listed by the link's path instead of
    // /dev/ttyUSB0.
    fs::create_symlink("../../ttyUSB0", sources.byIdFolder + "/usb-Maker_Cable_1234-if00-port0");
  }

  // A device folder marks a tty backed by hardware. A type file, when given, holds the number read
  // for serial-core ports.
  void AddTty(const std::string& name, bool device, const char* type = nullptr) {
    const fs::path base = fs::path(sources.sysClassTty) / name;
    fs::create_directories(base);
    if (device) fs::create_directories(base / "device");
    if (type) std::ofstream(base / "type") << type << "\n";
  }

  // Only the item texts are kept, so a test can compare the whole list in one step.
  std::vector<std::string> Listed() {
    std::vector<std::string> items;
    for (const ComPort& p : EnumerateComPorts(sources)) items.push_back(p.itemText);
    return items;
  }
};

using Items = std::vector<std::string>;
// The by-id link's name under byIdFolder, joined to it where a test expects the USB cable.
const std::string kUsbById = "/usb-Maker_Cable_1234-if00-port0";

// With no numbers file, numbers go in name order: ttyACM0 < ttyS0 < ttyUSB0 gives COM1, COM2 and
// COM3. The first run also creates the numbers file, readable by its owner only.
TEST_F(PortListTest, ListsTheSerialDevicesPresentWithNewNumbersInNameOrder) {
  const auto ports = EnumerateComPorts(sources);
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[0], (ComPort{1, "/dev/ttyACM0", "COM1  /dev/ttyACM0"}));
  EXPECT_EQ(ports[1], (ComPort{2, "/dev/ttyS0", "COM2  /dev/ttyS0"}));
  EXPECT_EQ(ports[2].number, 3u);
  EXPECT_EQ(ports[2].devicePath, sources.byIdFolder + kUsbById);  // stays the same when replugged
  EXPECT_EQ(ports[2].itemText, "COM3  " + sources.byIdFolder + kUsbById);
  struct stat st;
  ASSERT_EQ(::stat(sources.numbersFile.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The first run saves COM1 to COM3. After ttyACM0 goes, COM1 stays reserved for it, so the new
// ttyUSB1 gets the first free number, 4. Plugging ttyACM0 back gives it COM1 again.
TEST_F(PortListTest, ADeviceKeepsItsNumberAndANewOneTakesTheFirstFreeNumber) {
  EnumerateComPorts(sources);
  fs::remove_all(fs::path(sources.sysClassTty) / "ttyACM0");  // unplugged: COM1 stays its own
  AddTty("ttyUSB1", true);
  EXPECT_EQ(Listed(), (Items{"COM2  /dev/ttyS0", "COM3  " + sources.byIdFolder + kUsbById,
                             "COM4  /dev/ttyUSB1"}));
  AddTty("ttyACM0", true);
  EXPECT_EQ(Listed().front(), "COM1  /dev/ttyACM0");
}

TEST_F(PortListTest, TheEnvironmentAddsEntriesAndReplacesNumbersAndDevices) {
  EnumerateComPorts(sources);
  // COM3=/dev/pts/4 takes COM3 from the USB cable, which is not listed at all. " COM9 = /dev/ttyS0
  // " is trimmed and moves ttyS0 from COM2 to COM9. The junk entry, COM0, COM256, the empty COM7
  // and COMX are all skipped.
  sources.serialComm = "COM3=/dev/pts/4; COM9 = /dev/ttyS0 ;junk;COM0=/x;COM256=/y;COM7=;COMX=/z";
  EXPECT_EQ(Listed(), (Items{"COM1  /dev/ttyACM0", "COM3  /dev/pts/4", "COM9  /dev/ttyS0"}));
}

TEST_F(PortListTest, NumbersTakenByTheEnvironmentAreNotGivenToNewDevices) {
  // The environment's COM1 is taken before numbering, so the three devices get 2, 3 and 4 in name
  // order.
  sources.serialComm = "COM1=/dev/pts/7";
  EXPECT_EQ(Listed(), (Items{"COM1  /dev/pts/7", "COM2  /dev/ttyACM0", "COM3  /dev/ttyS0",
                             "COM4  " + sources.byIdFolder + kUsbById}));
}

// With no tty tree only the environment's entries are listed, and no numbers file is written.
TEST_F(PortListTest, WithoutSysfsOnlyTheEnvironmentCounts) {
  sources.sysClassTty = home.path() + "/missing";
  sources.serialComm = "COM5=/dev/pts/1";
  EXPECT_EQ(Listed(), Items{"COM5  /dev/pts/1"});
  EXPECT_FALSE(fs::exists(sources.numbersFile));
}

TEST_F(PortListTest, ADamagedNumbersFileIsReadForWhatItHolds) {
  // The first COM7 line wins. The line with no "=" and the later COM7 line are skipped, and so is
  // COM300, out of range. ttyS0 keeps 7 while ttyACM0 and the USB cable take 1 and 2.
  std::ofstream(sources.numbersFile)
      << "COM7=/dev/ttyS0\nrubbish\nCOM7=/dev/ttyACM0\nCOM300=/dev/ttyUSB9\n";
  EXPECT_EQ(Listed(), (Items{"COM1  /dev/ttyACM0", "COM2  " + sources.byIdFolder + kUsbById,
                             "COM7  /dev/ttyS0"}));
}

// A numbers file that cannot be read: the devices get numbers for this run, and the file
// is left exactly as it was, so its stored numbers are never lost.
struct UnreadableNumbers {
  // make puts something at the numbers file's path that cannot be read as a file.
  const char* name;
  std::function<void(const std::string& path)> make;
};

class UnreadableNumbersFile : public PortListTest,
                              public ::testing::WithParamInterface<UnreadableNumbers> {};

TEST_P(UnreadableNumbersFile, IsNeverRewritten) {
  const std::string& path = sources.numbersFile;
  GetParam().make(path);
  // Inode, mode, size and modification time before and after show that the file was neither
  // replaced nor written.
  const struct stat before = testing_support::LinkStat(path);
  // With nothing readable, the devices are numbered as on a first run.
  EXPECT_EQ(Listed(), (Items{"COM1  /dev/ttyACM0", "COM2  /dev/ttyS0",
                             "COM3  " + sources.byIdFolder + kUsbById}));
  const struct stat after = testing_support::LinkStat(path);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(home.path())) ++entries;
  EXPECT_EQ(entries, 3u) << "sys, dev and the numbers file: no temporary left";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableNumbersFile,
    ::testing::Values(
        UnreadableNumbers{"link_to_itself", [](const std::string& p) { fs::create_symlink(p, p); }},
        UnreadableNumbers{"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }},
        UnreadableNumbers{"folder", [](const std::string& p) { fs::create_directory(p); }},
        // Far larger than 255 numbers could ever need: refused whole, not read in part.
        UnreadableNumbers{"eight_mebibytes",
                          [](const std::string& p) {
                            // One valid line at the start of a sparse file of 8u << 20 = 8,388,608
                            // bytes. COM7 is not taken from it, which shows the file is refused
                            // whole.
                            const std::string line = "COM7=/dev/ttyS0\n";
                            testing_support::WriteSparseFile(
                                p, {reinterpret_cast<const uint8_t*>(line.data()), line.size()},
                                8u << 20);
                          }}),
    [](const auto& info) { return std::string(info.param.name); });

// Over 100 KiB of note lines comes before the only entry. COM7 is still found, so the file is read
// to its end and not cut at 64 KiB. Saving it again keeps that last line.
TEST_F(PortListTest, ANumbersFileOver64KiBIsReadWhole) {
  std::string text;
  while (text.size() < 100 * 1024) text += "# a note that somebody left in the file, kept long\n";
  text += "COM7=/dev/ttyS0\n";
  std::ofstream(sources.numbersFile) << text;
  EXPECT_EQ(Listed(), (Items{"COM1  /dev/ttyACM0", "COM2  " + sources.byIdFolder + kUsbById,
                             "COM7  /dev/ttyS0"}));
  std::ifstream saved(sources.numbersFile);
  const std::string after((std::istreambuf_iterator<char>(saved)),
                          std::istreambuf_iterator<char>());
  EXPECT_NE(after.find("COM7=/dev/ttyS0\n"), std::string::npos) << "saved shortened";
}

// ttyS0 is taken by the environment, so only ttyACM0 and the USB cable are numbered and saved, as
// 1 and 2. The environment's COM9 and COM12 never reach the file.
TEST_F(PortListTest, EnvironmentEntriesAreForThisRunOnlyAndNeverSaved) {
  sources.serialComm = "COM9=/dev/ttyS0;COM12=/dev/pts/3";
  EXPECT_EQ(Listed(), (Items{"COM1  /dev/ttyACM0", "COM2  " + sources.byIdFolder + kUsbById,
                             "COM9  /dev/ttyS0", "COM12  /dev/pts/3"}));
  std::ifstream saved(sources.numbersFile);
  const std::string after((std::istreambuf_iterator<char>(saved)),
                          std::istreambuf_iterator<char>());
  EXPECT_EQ(after.find("/dev/ttyS0"), std::string::npos) << after;
  EXPECT_EQ(after.find("/dev/pts/3"), std::string::npos) << after;
  // Without the environment the device takes a number of its own, kept from then on.
  sources.serialComm.clear();
  // A run without the environment gives ttyS0 the next free number, 3.
  EXPECT_EQ(Listed(), (Items{"COM1  /dev/ttyACM0", "COM2  " + sources.byIdFolder + kUsbById,
                             "COM3  /dev/ttyS0"}));
}

// The file's whole text, empty if it cannot be opened.
std::string TextOf(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The numbers file is a relative link to a file elsewhere. Saving writes through it: the link
// stays the same, and the target gets the new entries after its old line.
TEST_F(PortListTest, ALinkInPlaceOfTheNumbersFileIsFollowedAndStays) {
  fs::create_directories(home.path() + "/elsewhere");
  std::ofstream(home.path() + "/elsewhere/ports") << "COM7=/dev/ttyS0\n";
  testing_support::MakeLink("elsewhere/ports", sources.numbersFile);
  EXPECT_EQ(Listed(), (Items{"COM1  /dev/ttyACM0", "COM2  " + sources.byIdFolder + kUsbById,
                             "COM7  /dev/ttyS0"}));
  EXPECT_EQ(testing_support::LinkTarget(sources.numbersFile), "elsewhere/ports");
  EXPECT_EQ(TextOf(home.path() + "/elsewhere/ports"),
            "COM7=/dev/ttyS0\nCOM1=/dev/ttyACM0\nCOM2=" + sources.byIdFolder + kUsbById + "\n");
}

// The comment, BAUD7, COM300, the blank line, [later] and the second COM7 are kept byte for byte.
// Since the old text has no final line end, one is added before the new entries.
TEST_F(PortListTest, LinesItDoesNotUnderstandAreKeptAsTheyWere) {
  const std::string old =
      "# numbers of the shop's printers\nCOM7=/dev/ttyS0\nBAUD7=115200\nCOM300=/dev/ttyUSB9\n"
      "\n[later]\nCOM7=/dev/ttyACM0";  // no line end at the end
  std::ofstream(sources.numbersFile) << old;
  EXPECT_EQ(Listed(), (Items{"COM1  /dev/ttyACM0", "COM2  " + sources.byIdFolder + kUsbById,
                             "COM7  /dev/ttyS0"}));
  EXPECT_EQ(TextOf(sources.numbersFile),
            old + "\nCOM1=/dev/ttyACM0\nCOM2=" + sources.byIdFolder + kUsbById + "\n");
}

// A run with the environment's COM1 lists the devices at 2, 3 and 4 without saving those numbers.
// A later plain run numbers them 1, 2 and 3, as a first run would.
TEST_F(PortListTest, TheEnvironmentNeverChangesTheNumbersThatAreSaved) {
  // COM1 is the environment's for one run: the new devices are listed around it ...
  sources.serialComm = "COM1=/dev/pts/7";
  EXPECT_EQ(Listed(), (Items{"COM1  /dev/pts/7", "COM2  /dev/ttyACM0", "COM3  /dev/ttyS0",
                             "COM4  " + sources.byIdFolder + kUsbById}));
  // ... and the numbers kept are the ones a run without it gives.
  sources.serialComm.clear();
  const Items plain{"COM1  /dev/ttyACM0", "COM2  /dev/ttyS0",
                    "COM3  " + sources.byIdFolder + kUsbById};
  EXPECT_EQ(Listed(), plain);
  // A run where the environment holds COM2 must not change the saved numbers either.
  sources.serialComm = "COM2=/dev/pts/7";
  Listed();
  sources.serialComm.clear();
  EXPECT_EQ(Listed(), plain);
  EXPECT_EQ(TextOf(sources.numbersFile).find("pts"), std::string::npos);
}

// Programs that each find new devices and number them at the same moment: every number
// saved stays saved, and no two devices share one.
TEST_F(PortListTest, ProgramsNumberingDevicesAtOnceLoseNoneOfEachOthersNumbers) {
  // Six processes each add 30 devices to their own tty tree and share one numbers file, so 180
  // numbers end up saved, within the 255 allowed.
  constexpr int kPrograms = 6;
  constexpr int kDevicesEach = 30;
  // The pipe is a start gate: each child blocks in read until every write end is closed, then gets
  // end-of-file.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> programs;
  for (int p = 0; p < kPrograms; ++p) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(go[1]);
      char start;
      // A child's own copy of the write end is closed first, or its read could never see
      // end-of-file. Exit codes 2 and 3 tell a bad start from a wrong count.
      if (::read(go[0], &start, 1) != 0) ::_exit(2);  // all start when the pipe closes
      PortListSources own = sources;
      own.sysClassTty = home.path() + "/sys" + std::to_string(p);
      own.byIdFolder = home.path() + "/none";
      for (int d = 0; d < kDevicesEach; ++d) {
        fs::create_directories(own.sysClassTty + "/ttyP" + std::to_string(p) + "D" +
                               std::to_string(d) + "/device");
        // Each run must list exactly the d + 1 devices of its own tree, since the other programs'
        // devices never appear in it.
        if (EnumerateComPorts(own).size() != size_t(d + 1)) ::_exit(3);
      }
      ::_exit(0);
    }
    programs.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);
  for (const pid_t pid : programs) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  std::string text = TextOf(sources.numbersFile);
  // Turning line ends into ";" lets ParseSerialComm read the saved file as an environment string.
  std::replace(text.begin(), text.end(), '\n', ';');
  const auto saved = ParseSerialComm(text);
  std::set<uint32_t> numbers;
  std::set<std::string> devices;
  for (const auto& [number, device] : saved) {
    numbers.insert(number);
    devices.insert(device);
  }
  // 180 entries with as many distinct numbers and devices: none lost, none shared.
  EXPECT_EQ(saved.size(), size_t(kPrograms * kDevicesEach));
  EXPECT_EQ(numbers.size(), saved.size()) << "a number given twice";
  EXPECT_EQ(devices.size(), saved.size()) << "a device numbered twice";
}

TEST(ParseSerialComm, KeepsWellFormedEntriesInOrder) {
  using Entries = std::vector<std::pair<uint32_t, std::string>>;
  EXPECT_EQ(ParseSerialComm("COM3=/dev/pts/4;COM5=/dev/ttyUSB0"),
            (Entries{{3, "/dev/pts/4"}, {5, "/dev/ttyUSB0"}}));
  EXPECT_EQ(ParseSerialComm("com12=/a;;COM255=/b;"), (Entries{{12, "/a"}, {255, "/b"}}));
  // An empty number, trailing letters, a sign, a missing "=", leading zeros and another prefix
  // each make an entry invalid.
  EXPECT_EQ(ParseSerialComm("COM=/a;COM1A=/b;COM-1=/c;COM1/d;COM0001=/e;LPT1=/f"), Entries{});
  EXPECT_EQ(ParseSerialComm(""), Entries{});
}

// The items sort as text, so "COM10" comes before "COM3" because '1' < '3'. Lookups go both ways
// and give nothing for a number or a device that is not listed.
TEST(PortListItems, SortAsTextAndLookUpBothWays) {
  const std::vector<ComPort> ports{{1, "/dev/ttyS0", "COM1  /dev/ttyS0"},
                                   {3, "/dev/pts/2", "COM3  /dev/pts/2"},
                                   {10, "/dev/ttyUSB0", "COM10  /dev/ttyUSB0"}};
  EXPECT_EQ(SortedItemTexts(ports),
            (Items{"COM1  /dev/ttyS0", "COM10  /dev/ttyUSB0", "COM3  /dev/pts/2"}));
  EXPECT_EQ(DevicePathOfPort(ports, 10), "/dev/ttyUSB0");
  EXPECT_EQ(DevicePathOfPort(ports, 2), std::nullopt);
  EXPECT_EQ(PortNumberOfDevice(ports, "/dev/pts/2"), 3u);
  EXPECT_EQ(PortNumberOfDevice(ports, "/dev/pts/9"), std::nullopt);
}

TEST(DefaultPortListSources, KeepsTheNumbersBesideTheSettingsAndReadsTheEnvironment) {
  ScopedConfigHome home;
  ::setenv("LORVANE_SERIALCOMM", "COM4=/dev/pts/9", 1);
  const PortListSources sources = DefaultPortListSources();
  // The numbers file sits in the same folder as the settings file under the config home.
  EXPECT_EQ(sources.numbersFile, home.path() + "/TarvikSystems/TKFw_Download.ports");
  EXPECT_EQ(sources.serialComm, "COM4=/dev/pts/9");
  EXPECT_EQ(sources.sysClassTty, "/sys/class/tty");
  // This overload takes no list and finds COM4 through the environment's entry.
  EXPECT_EQ(DevicePathOfPort(4), "/dev/pts/9");
}

}  // namespace
}  // namespace lorvane

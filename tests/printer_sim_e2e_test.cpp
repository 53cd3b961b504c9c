// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// End to end, in real time: lorvane-cli download and test-print against lorvane-printer-sim
// over a pseudo-terminal. The emulator confirms what arrived (checksum, logos, print
// requests) and its PNG files must show exactly the logos that were sent.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "config/settings_store.h"
#include "protocol/command_bytes.h"
#include "support/cli_run.h"
#include "support/config_home.h"
#include "support/image_fixtures.h"
#include "support/path_fixtures.h"
#include "support/protocol_fakes.h"
#include "support/spawned_program.h"

namespace lorvane {
namespace {

using namespace std::chrono_literals;
using namespace testing_support;

using Child = SpawnedProgram;

// The device side of the emulator's line, raw, for a test that speaks to it byte by byte.
int OpenRawLine(const std::string& device) {
  const int line = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  termios raw{};
  if (line >= 0 && ::tcgetattr(line, &raw) == 0) {
    ::cfmakeraw(&raw);
    ::tcsetattr(line, TCSANOW, &raw);
  }
  return line;
}

struct CliResult {
  int status;
  std::string out, err;
};

class PrinterSimTest : public testing::Test {
 protected:
  void SetUp() override {
    // Busy pictures of a few blocks each: together more than a pseudo-terminal holds unread.
    for (int i = 0; i < 3; ++i) {
      const std::string path = scratch.Path("logo" + std::to_string(i) + ".bmp");
      WriteBytes(path, BusyBmp24(i));
      images.push_back(path);
    }
    // Two logos of one block each: a pseudo-terminal takes all 8192 bytes at once.
    for (int i = 0; i < 2; ++i) {
      const std::string path = scratch.Path("small" + std::to_string(i) + ".bmp");
      WriteBytes(path, Bmp24(24 + 8 * i, 12, [](int x, int y) {
                   const uint8_t v = (x + y) % 3 ? 255 : 0;
                   return Rgb{v, v, v};
                 }));
      smallImages.push_back(path);
    }
  }

  // Starts the emulator; returns its device path.
  std::string StartSim(std::vector<std::string> extra = {}) {
    // The emulator makes its output folder itself.
    std::vector<std::string> args{LORVANE_SIM_PATH, "--out", PrintsFolder(), "--idle-exit", "30"};
    args.insert(args.end(), extra.begin(), extra.end());
    sim = std::make_unique<Child>(args, scratch.Path("sim.out"), scratch.Path("sim.log"));
    EXPECT_TRUE(sim->started());
    std::string device;
    WaitFor(
        [&] {
          const std::string out = sim->Out();
          if (out.find('\n') == std::string::npos) return false;
          device = out.substr(0, out.find('\n'));
          return true;
        },
        10s);
    EXPECT_FALSE(device.empty()) << sim->Err();
    return device;
  }

  std::string PrintsFolder() const { return scratch.Path("prints/new"); }

  // Stops the emulator the way a user would; returns its exit status.
  int StopSim() {
    sim->Signal(SIGTERM);
    return sim->Wait();
  }

  // The PNG paths the emulator named, in print order.
  std::vector<std::string> PrintedFiles() const {
    std::istringstream lines(sim->Out());
    std::vector<std::string> paths;
    std::string line;
    std::getline(lines, line);  // the device path
    while (std::getline(lines, line)) paths.push_back(line);
    return paths;
  }

  CliResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), LORVANE_CLI_PATH);
    Child cli(args, scratch.Path("cli.out"), scratch.Path("cli.err"));
    const int status = cli.Wait();
    return {status, cli.Out(), cli.Err()};
  }

  std::vector<std::vector<bool>> ConvertedDots(int index) {
    const std::string pcx = scratch.Path("logo" + std::to_string(index) + ".pcx");
    EXPECT_EQ(Cli({"convert", images[size_t(index)], pcx}).status, 0);
    return PcxLogoDots(ReadBytes(pcx));
  }

  // What the emulator answers on `line` (opened with OpenRawLine): `size` bytes, or what came
  // of them within ten seconds.
  static std::string AnswerOn(int line, size_t size) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (got.size() < size && std::chrono::steady_clock::now() < deadline) {
      pollfd in{line, POLLIN, 0};
      char byte = 0;
      if (::poll(&in, 1, 100) > 0 && ::read(line, &byte, 1) == 1) got.push_back(byte);
    }
    return got;
  }
  static bool SendOn(int line, const Bytes& bytes) {
    return ::write(line, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  }

  ScopedConfigHome config;
  ScratchDir scratch;
  std::vector<std::string> images;
  std::vector<std::string> smallImages;
  std::unique_ptr<Child> sim;
};

TEST_F(PrinterSimTest, DownloadIsConfirmedByThePrinterAndEveryLogoPrints) {
  const std::string device = StartSim();
  std::vector<std::string> args{"download", "--device", device};
  args.insert(args.end(), images.begin(), images.end());
  args.push_back("--print");
  const CliResult run = Cli(args);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("QN-T350_***Model Name : QN-T350_***\n_\nDownload Start >>>>>>\n"
                         "Processing......\n<<<<<<    Download End\n"),
            std::string::npos)
      << run.out;

  // The test print goes to the same printer, which still holds the logos.
  ASSERT_TRUE(WaitFor([&] { return PrintedFiles().size() == 3; }, 10s)) << sim->Err();
  const CliResult print = Cli({"test-print", "--device", device, "1"});
  EXPECT_EQ(print.status, 0) << print.out << print.err;
  ASSERT_TRUE(WaitFor([&] { return PrintedFiles().size() == 4; }, 10s)) << sim->Err();
  EXPECT_EQ(StopSim(), 0);

  // The printer's checksum is the one the listing announced.
  const size_t sum = run.out.find("Check Sum : ");
  ASSERT_NE(sum, std::string::npos);
  const std::string hex = run.out.substr(sum + 12, 4);
  const std::string log = sim->Err();
  EXPECT_NE(log.find("checksum matched: " + hex.substr(0, 2) + " " + hex.substr(2, 2)),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("; 3 logo(s) stored"), std::string::npos) << log;
  EXPECT_NE(log.find("print request for 3 logo(s)"), std::string::npos) << log;
  EXPECT_NE(log.find("print packet, check byte"), std::string::npos) << log;

  const std::vector<std::string> files = PrintedFiles();
  const std::vector<std::string> names{"print-001-logo-00.png", "print-002-logo-01.png",
                                       "print-003-logo-02.png", "print-004-logo-01.png"};
  const int logoOf[] = {0, 1, 2, 1};
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(files[i], PrintsFolder() + "/" + names[i]);
    const auto dots = PngFileDots(ReadBytes(files[i]));
    ASSERT_FALSE(dots.empty()) << files[i];
    EXPECT_EQ(dots, ConvertedDots(logoOf[i])) << files[i] << " does not show its logo";
  }
}

// What the printer prints is what the preview showed: a transparent PNG, a picture fitted
// to the width, a bitmap and a PCX logo wider than the width, downloaded with --width and
// printed, each printed PNG the very bytes of `lorvane-cli preview` of its file.
TEST_F(PrinterSimTest, EveryPrintedLogoIsThePreviewOfItsFile) {
  const auto colour = [](int x, int y) {
    return Rgb{uint8_t(x * 3), uint8_t(200 - y), uint8_t((x * y) & 0xFF)};
  };
  const std::vector<std::string> files{scratch.Path("clear.png"), scratch.Path("wide.png"),
                                       images[0], scratch.Path("wide.pcx")};
  WriteBytes(files[0], PngBytes(90, 40, PngForm{.colorType = 6, .bitDepth = 8}, colour,
                                [](int x, int y) { return uint8_t((x + y) % 3 ? 255 : x); }));
  WriteBytes(files[1], PngBytes(700, 90, PngForm{.colorType = 2, .bitDepth = 16, .interlaced = true}, colour));
  WriteBytes(files[3], LogoOfFile(images[2]));  // 448 dots, never scaled

  const std::string device = StartSim();
  std::vector<std::string> args{"download", "--device", device, "--width", "400", "--print"};
  args.insert(args.end(), files.begin(), files.end());
  const CliResult run = Cli(args);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("wide.pcx                      "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("! wider than the paper (448 > 400 dots)\n"), std::string::npos);
  ASSERT_TRUE(WaitFor([&] { return PrintedFiles().size() == files.size(); }, 10s)) << sim->Err();
  EXPECT_EQ(StopSim(), 0);
  EXPECT_NE(sim->Err().find("  logo 1: 400 x 51 dots"), std::string::npos) << sim->Err();

  const std::vector<std::string> printed = PrintedFiles();
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string preview = scratch.Path("preview" + std::to_string(i) + ".png");
    const CliResult shown = Cli({"preview", files[i], preview, "--width", "400"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(ReadBytes(printed[i]), ReadBytes(preview)) << files[i];
  }
}

// The emulator spoken to byte by byte, as a program with its own bugs might: a wrong
// checksum, a print of a logo it does not hold, a damaged packet, stray keys.
TEST_F(PrinterSimTest, ChecksMismatchesAndOddInputAndSaysSoInItsExitStatus) {
  const std::string link = scratch.Path("printer");
  const std::string device = StartSim({"--link", link, "--idle-exit", "1"});
  EXPECT_EQ(LinkTarget(link), device);
  const int line = OpenRawLine(device);
  ASSERT_GE(line, 0);
  const auto send = [&](const Bytes& bytes) {
    ASSERT_EQ(::write(line, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  };
  const auto answer = [&](size_t size) {
    std::string got(size, '\0');
    size_t have = 0;
    WaitFor(
        [&] {
          const ssize_t n = ::read(line, got.data() + have, size - have);
          if (n > 0) have += size_t(n);
          return have == size;
        },
        10s);
    return got.substr(0, have);
  };

  send({0x1B, 0x59, 0xFF});
  EXPECT_EQ(answer(8), "QN-T350_");
  Bytes data = PcxBytes(300);
  data.resize(4096, 0);
  uint8_t even = 0, odd = 0;
  for (size_t i = 0; i < data.size(); ++i) (i % 2 ? odd : even) ^= data[i];
  send({0x1B, 0x59, 0x33, 0x00, 0x00, 0x10, 0x00, uint8_t(even ^ 0x01), odd});
  EXPECT_EQ(answer(1), "_");
  send(data);
  Bytes packet = {0xC0, 0x10, 0x00, 0x22};
  const std::string request = std::string("Logo Test Print\r\n", 17) + '\0' +
                              "[000]\r\n\x1b"
                              "f" +
                              '\0' + "\x0c\r\n\x1bJx";
  packet.insert(packet.end(), request.begin(), request.end());
  uint8_t check = 0;
  for (size_t i = 1; i < packet.size(); ++i) check ^= packet[i];
  Bytes damaged = packet;
  packet.insert(packet.end(), {check, 0xC1});
  damaged.insert(damaged.end(), {uint8_t(check ^ 0xFF), 0xC1});
  send(packet);
  send(damaged);
  send({'A', 'B'});
  ::close(line);

  EXPECT_EQ(sim->Wait(20s), 1) << "a checksum mismatch makes the exit status 1";
  const std::string log = sim->Err();
  EXPECT_NE(log.find("checksum MISMATCH"), std::string::npos) << log;
  EXPECT_NE(log.find("nothing stored"), std::string::npos) << log;
  EXPECT_NE(log.find("logo 0 is not stored, nothing printed"), std::string::npos) << log;
  EXPECT_NE(log.find("wrong command or check byte, ignored"), std::string::npos) << log;
  EXPECT_NE(log.find("ignored 2 byte(s): 41 42"), std::string::npos) << log;
  EXPECT_NE(log.find("no traffic for 1 s, exiting"), std::string::npos) << log;
  EXPECT_TRUE(PrintedFiles().empty());
  EXPECT_EQ(LinkTarget(link), "") << "the link goes with the emulator";
}

// A transfer cut off part-way, by the line closing or going quiet before the announced data
// has come: the printer says so, stores nothing, counts it in its exit status, and listens
// for a query again, so the next handshake is answered instead of being taken as data.
struct CutOffCase {
  const char* name;
  bool closeTheLine;  // else the line stays open and quiet
  std::string says;
};

class CutOffTransfer : public PrinterSimTest, public testing::WithParamInterface<CutOffCase> {};

TEST_P(CutOffTransfer, IsReportedAndThePrinterListensAgain) {
  const std::string device = StartSim();
  int line = OpenRawLine(device);
  ASSERT_GE(line, 0);
  ASSERT_TRUE(SendOn(line, {0x1B, 0x59, 0xFF}));
  ASSERT_EQ(AnswerOn(line, 8), "QN-T350_");
  ASSERT_TRUE(SendOn(line, {0x1B, 0x59, 0x33, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00}));
  ASSERT_EQ(AnswerOn(line, 1), "_");
  ASSERT_TRUE(SendOn(line, Bytes(1000, 0x5A)));
  if (GetParam().closeTheLine) {
    ::close(line);
    line = -1;
  }
  EXPECT_TRUE(
      WaitFor([&] { return sim->Err().find("transfer cut off") != std::string::npos; }, 20s))
      << sim->Err();
  if (line < 0) line = OpenRawLine(device);
  ASSERT_GE(line, 0);
  ASSERT_TRUE(SendOn(line, {0x1B, 0x59, 0xFF}));
  EXPECT_EQ(AnswerOn(line, 8), "QN-T350_") << sim->Err();
  ::close(line);
  EXPECT_EQ(StopSim(), 1) << "a cut-off transfer makes the exit status 1";
  EXPECT_NE(sim->Err().find("transfer cut off: 1000 of 8192 data bytes came before " +
                            GetParam().says + "; nothing stored"),
            std::string::npos)
      << sim->Err();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CutOffTransfer,
    testing::Values(CutOffCase{"the_line_closes", true, "the line closed"},
                    CutOffCase{"the_line_goes_quiet", false, "the line went quiet for 5 s"}),
    [](const testing::TestParamInfo<CutOffCase>& info) { return std::string(info.param.name); });

// A printer slower than the line: the command hands every byte over and ends with "Download
// End" while the printer is still reading. When the next connection's open discards what it
// had not read yet, the printer reports the cut-off transfer, in its log and its exit status:
// the command cannot tell once the bytes are out.
TEST_F(PrinterSimTest, BytesThePrinterNeverReadAreReportedByThePrinter) {
  const std::string device = StartSim({"--throttle", "4800"});
  std::vector<std::string> args{"download", "--device", device};
  args.insert(args.end(), smallImages.begin(), smallImages.end());
  const CliResult run = Cli(args);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("<<<<<<    Download End\n"), std::string::npos) << run.out;
  EXPECT_EQ(Cli({"test-print", "--device", device, "0"}).status, 0);
  EXPECT_TRUE(
      WaitFor([&] { return sim->Err().find("transfer cut off") != std::string::npos; }, 20s))
      << sim->Err();
  EXPECT_EQ(StopSim(), 1);
}

// A FIFO where the settings file should be used to block download and test-print for good;
// they now run with the default settings.
TEST_F(PrinterSimTest, AFifoInPlaceOfTheSettingsFileDoesNotBlock) {
  const std::string folder = config.path() + "/TarvikSystems";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(::mkfifo((folder + "/TKFw_Download.conf").c_str(), 0600), 0);
  const std::string device = StartSim();
  const CliConditions soon = CliConditions().Deadline(30s);
  const CliOutcome load = RunCliIn(scratch, {"download", "--device", device, images[0]}, soon);
  EXPECT_EQ(load.signal, 0) << "still waiting at the deadline";
  EXPECT_EQ(load.status, 0) << load.err;
  const CliOutcome print = RunCliIn(scratch, {"test-print", "--device", device, "0"}, soon);
  EXPECT_EQ(print.signal, 0) << "still waiting at the deadline";
  EXPECT_EQ(print.status, 0) << print.err;
  EXPECT_TRUE(WaitFor([&] { return PrintedFiles().size() == 1; }, 10s)) << sim->Err();
  EXPECT_EQ(StopSim(), 0);
}

// `| head -n1`: the reader of the log has gone. The log is dropped, the download goes on and
// the exit status tells how it ended.
TEST_F(PrinterSimTest, AClosedStandardOutputDoesNotStopTheDownload) {
  const std::string device = StartSim();
  std::vector<std::string> args{"download", "--device", device};
  args.insert(args.end(), images.begin(), images.end());
  const CliOutcome run = RunCliIn(scratch, args, CliConditions().CloseStdout());
  EXPECT_EQ(run.signal, 0) << "ended by a signal";
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(
      WaitFor([&] { return sim->Err().find("; 3 logo(s) stored") != std::string::npos; }, 20s))
      << sim->Err();
  EXPECT_EQ(StopSim(), 0);
}

// Every exit status 1 of a download says why on standard error, a refusal and a time-out
// included.
struct EndingCase {
  const char* name;
  std::vector<std::string> simArgs;
  std::string says;
};

class DownloadEnding : public PrinterSimTest, public testing::WithParamInterface<EndingCase> {};

TEST_P(DownloadEnding, ExitOneSaysWhyOnStandardError) {
  const std::string device = StartSim(GetParam().simArgs);
  const CliResult run = Cli({"download", "--device", device, images[0]});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "lorvane-cli download: " + GetParam().says + "\n");
  EXPECT_EQ(StopSim(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DownloadEnding,
    testing::Values(EndingCase{"refused_with_a_dot",
                               {"--dot"},
                               "the printer refused the download ('.'); nothing was stored"},
                    EndingCase{"no_answer",
                               {"--no-answer", "query"},
                               "the printer did not answer in time; nothing was stored"}),
    [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

// Values no run could use are refused at once with the reason (inf seconds used to make an
// emulator that never quit).
TEST_F(PrinterSimTest, NumbersOutOfRangeAreRefused) {
  const std::vector<std::pair<std::string, std::string>> refused{
      {"--idle-exit", "inf"},       {"--idle-exit", "1e308"}, {"--idle-exit", "nan"},
      {"--idle-exit", "0"},         {"--idle-exit", "-5"},    {"--throttle", "0"},
      {"--throttle", "4294967295"}, {"--throttle", "9600.5"}, {"--hangup-after", "-1"},
      {"--hangup-after", "1e3"},
  };
  for (const auto& [option, value] : refused) {
    Child run({LORVANE_SIM_PATH, "--out", PrintsFolder(), option, value}, scratch.Path("o"),
              scratch.Path("e"));
    EXPECT_EQ(run.Wait(10s), 2) << option << " " << value;
    EXPECT_TRUE(run.Err().starts_with("lorvane-printer-sim: bad value '" + value + "' for " +
                                      option + " ("))
        << run.Err();
  }
}

// --link takes a free path, or replaces a link to a pseudo-terminal that an earlier run left;
// anything else stays as it is and the emulator does not start.
TEST_F(PrinterSimTest, LinkReplacesOnlyAnEarlierRunsLink) {
  const std::string link = scratch.Path("printer");
  struct Taken {
    const char* what;
    std::function<void()> make;
  };
  const Taken taken[] = {
      {"a file",
       [&] {
         WriteBytes(link, Bytes{'k', 'e', 'e', 'p'});
       }},
      {"a link to a file", [&] { MakeLink("notes.txt", link); }},
      {"a folder", [&] { ::mkdir(link.c_str(), 0700); }},
  };
  for (const Taken& t : taken) {
    std::filesystem::remove_all(link);
    t.make();
    const struct stat before = LinkStat(link);
    Child run({LORVANE_SIM_PATH, "--out", PrintsFolder(), "--link", link}, scratch.Path("o"),
              scratch.Path("e"));
    EXPECT_EQ(run.Wait(10s), 1) << t.what;
    EXPECT_NE(run.Err().find("--link " + link + ": "), std::string::npos) << run.Err();
    EXPECT_EQ(LinkStat(link).st_ino, before.st_ino) << t.what;
    EXPECT_EQ(LinkStat(link).st_mode, before.st_mode) << t.what;
  }
  std::filesystem::remove_all(link);
  MakeLink("/dev/pts/4095", link);  // left by a run that was killed
  WriteBytes(link + ".new", Bytes{'m', 'i', 'n', 'e'});
  const std::string device = StartSim({"--link", link, "--idle-exit", "1"});
  EXPECT_EQ(LinkTarget(link), device);
  EXPECT_EQ(sim->Wait(20s), 0);
  EXPECT_EQ(LinkTarget(link), "") << "the link goes with the emulator";
  EXPECT_EQ(ReadBytes(link + ".new"), (Bytes{'m', 'i', 'n', 'e'})) << "a file of someone else's";
}

// A flood of print requests: each logo prints once a request, and requests beyond a few a
// second are dropped, so a runaway program cannot fill the disk with PNG files.
TEST_F(PrinterSimTest, PrintRequestsAreCapped) {
  const std::string device = StartSim();
  ASSERT_EQ(Cli({"download", "--device", device, images[0]}).status, 0);
  const int line = OpenRawLine(device);
  ASSERT_GE(line, 0);
  Bytes burst(kPrintRequestTitle.begin(), kPrintRequestTitle.end());
  for (int i = 0; i < 40; ++i) {
    const auto record = PrintRecord(0);
    burst.insert(burst.end(), record.begin(), record.end());
  }
  burst.insert(burst.end(), kPrintRequestEnd.begin(), kPrintRequestEnd.end());
  for (int i = 0; i < 100; ++i) {
    const auto packet = PrintPacket(0);
    burst.insert(burst.end(), packet.begin(), packet.end());
  }
  ASSERT_EQ(::write(line, burst.data(), burst.size()), ssize_t(burst.size()));
  EXPECT_TRUE(WaitFor([&] { return sim->Err().find("dropped") != std::string::npos; }, 10s))
      << sim->Err();
  ::close(line);
  EXPECT_EQ(StopSim(), 0);
  EXPECT_NE(sim->Err().find("print request for 1 logo(s)"), std::string::npos) << sim->Err();
  EXPECT_LE(PrintedFiles().size(), 10u);
  EXPECT_GE(PrintedFiles().size(), 1u);
}

struct FaultCase {
  const char* name;
  std::vector<std::string> simArgs;
  std::vector<std::string> cliArgs;
  int cliStatus;
  std::vector<std::string> cliShows;
  std::vector<std::string> cliNeverShows;
  std::string simSays;
  bool smallLogos = false;  // the two one-block logos in place of the three large ones
};

class PrinterFaultTest : public PrinterSimTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(PrinterFaultTest, DownloadEndsAsTheLineAllows) {
  const FaultCase& c = GetParam();
  const std::string device = StartSim(c.simArgs);
  std::vector<std::string> args{"download", "--device", device};
  const std::vector<std::string>& files = c.smallLogos ? smallImages : images;
  args.insert(args.end(), files.begin(), files.end());
  args.insert(args.end(), c.cliArgs.begin(), c.cliArgs.end());
  const CliResult run = Cli(args);
  EXPECT_EQ(run.status, c.cliStatus) << run.out << run.err;
  for (const std::string& text : c.cliShows)
    EXPECT_NE(run.out.find(text), std::string::npos) << "missing: " << text << "\n" << run.out;
  for (const std::string& text : c.cliNeverShows)
    EXPECT_EQ(run.out.find(text), std::string::npos) << "unexpected: " << text << "\n" << run.out;
  // The printer may still be taking the last bytes when the command has ended.
  EXPECT_TRUE(WaitFor([&] { return sim->Err().find(c.simSays) != std::string::npos; }, 20s))
      << sim->Err();
  EXPECT_EQ(StopSim(), 0);
  EXPECT_TRUE(PrintedFiles().empty()) << "nothing asked for a print";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PrinterFaultTest,
    testing::Values(
        FaultCase{"no_answer_to_the_query",
                  {"--no-answer", "query"},
                  {},
                  1,
                  {">>> Timeout 3000ms (No response from printer)\n"},
                  {"Model Name", "Download Start"},
                  "model query: not answered"},
        FaultCase{
            "no_answer_to_the_header",
            {"--no-answer", "header"},
            {},
            1,
            {"***Model Name : QN-T350_***", ">>> Timeout 3300ms (No response from printer)\n"},
            {"Download Start"},
            "not answered (--no-answer header)"},
        FaultCase{"header_refused_with_a_dot",
                  {"--dot"},
                  {},
                  1,
                  {"***Model Name : QN-T350_***\n."},
                  {"Download Start", "Timeout"},
                  "answered '.'"},
        FaultCase{"hang_up_mid_transfer",
                  {"--hangup-after", "5000"},
                  {},
                  1,
                  {"Download Start >>>>>>\nProcessing......", "Download failed: ", " bytes sent\n"},
                  {"Download End"},
                  "hanging up after 5000 data bytes"},
        // The line may take every byte before the printer hangs up: still a failure.
        FaultCase{"hang_up_after_the_line_took_everything",
                  {"--hangup-after", "100"},
                  {},
                  1,
                  {"\nConnection lost /dev/pts/", "Download failed: ", " of 8192 bytes sent\n"},
                  {"Download End"},
                  "hanging up after 100 data bytes",
                  true},
        FaultCase{"printer_stops_reading",
                  {"--stop-reading-after", "100"},
                  {"--stall-limit", "1"},
                  1,
                  {"\nThe printer stopped reading: no byte moved for 1 s\n",
                   "Download failed: ", " of 40960 bytes sent\n"},
                  {"Download End"},
                  "no longer reading after 100 data bytes"},
        FaultCase{"line_held_by_xoff",
                  {"--xoff-after", "100"},
                  {"--model", "other", "--stall-limit", "1"},
                  1,
                  {"Connection success /dev/pts/", ",57600,8,",
                   "\nThe printer stopped reading: no byte moved for 1 s\n",
                   "Download failed: ", " of 40960 bytes sent\n"},
                  {"Download End"},
                  "sending XOFF after 100 data bytes"},
        FaultCase{"split_answers_other_model",
                  {"--split-answer", "--model", "TEST-9"},
                  {"--model", "other", "--no-print"},
                  0,
                  {"Connection success /dev/pts/", ",57600,8,", "***Model Name : TEST-9_***",
                   "<<<<<<    Download End\n"},
                  {},
                  "checksum matched"},
        FaultCase{"throttled_line",
                  {"--throttle", "115200"},
                  {},
                  0,
                  {"<<<<<<    Download End\n"},
                  {},
                  "; 3 logo(s) stored"},
        // A printer that reads at the line's full speed never stalls, though a
        // pseudo-terminal lets a waiting writer on only once it has taken nearly all it holds
        // (about 12 KB, over 2 s at 57600 bit/s).
        FaultCase{"read_at_the_lines_speed_within_the_stall_limit",
                  {"--throttle", "57600"},
                  {"--model", "other", "--stall-limit", "2"},
                  0,
                  {",57600,8,", "<<<<<<    Download End\n"},
                  {"stopped reading"},
                  "; 3 logo(s) stored"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// A test print on a line the printer holds with XOFF from the start: nothing arrives, and
// the command says so in its exit status.
struct HeldPrintCase {
  const char* name;
  uint32_t baudRate;
  std::vector<std::string> cliArgs;
  std::string cliShows;
};

class HeldTestPrintTest : public PrinterSimTest,
                          public testing::WithParamInterface<HeldPrintCase> {};

TEST_P(HeldTestPrintTest, FailsWithExitStatusOne) {
  const HeldPrintCase& c = GetParam();
  ConnectionSettings settings;  // XON/XOFF flow, as stored by default
  settings.baudRate = c.baudRate;
  ASSERT_TRUE(SaveConnectionSettings(settings).ok());
  const std::string device = StartSim({"--xoff-after", "0"});
  std::vector<std::string> args{"test-print", "--device", device, "3"};
  args.insert(args.end(), c.cliArgs.begin(), c.cliArgs.end());
  const CliResult print = Cli(args);
  EXPECT_EQ(print.status, 1) << print.out << print.err;
  EXPECT_NE(print.out.find(c.cliShows), std::string::npos) << print.out;
  EXPECT_NE(print.err.find("the print packet did not go out"), std::string::npos) << print.err;
  EXPECT_EQ(StopSim(), 0);
  const std::string log = sim->Err();
  EXPECT_NE(log.find("holding the line with XOFF"), std::string::npos) << log;
  EXPECT_EQ(log.find("print packet"), std::string::npos) << "the printer received nothing";
  EXPECT_TRUE(PrintedFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, HeldTestPrintTest,
                         testing::Values(
                             // 2 ms a byte: the write time-out ends the write.
                             HeldPrintCase{"at_9600_the_write_times_out", 9600, {}, "<CE-110>"},
                             // No write time-out above 19200 bit/s: the stall limit ends it.
                             HeldPrintCase{"at_57600_the_stall_limit_ends_it",
                                           57600,
                                           {"--stall-limit", "1"},
                                           "The printer stopped reading: no byte moved for 1 s\n"}),
                         [](const testing::TestParamInfo<HeldPrintCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// End to end, in real time: lorvane-cli download and test-print on several ports at once,
// against emulated printers over pseudo-terminals. Each emulator confirms its own download
// and prints its own PNG files; the command's summary must name how each port ended.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <regex>
#include <sstream>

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

std::vector<std::string> Lines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of the log that port `name` wrote, without their "[name] " (an empty line is
// "[name]" alone).
std::string PortLog(const std::string& out, const std::string& name) {
  const std::string tag = "[" + name + "]";
  std::string log;
  for (const std::string& line : Lines(out)) {
    if (line == tag) log += "\n";
    if (line.starts_with(tag + " ")) log += line.substr(tag.size() + 1) + "\n";
  }
  return log;
}

// The summary row of port `name`, its cells squeezed to one space each.
std::string SummaryRow(const std::string& out, const std::string& name) {
  for (const std::string& line : Lines(out)) {
    if (!line.starts_with(name + " ")) continue;
    return std::regex_replace(line, std::regex(" {2,}"), " ");
  }
  return "";
}

class FleetTest : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      const std::string path = scratch.Path("logo" + std::to_string(i) + ".bmp");
      WriteBytes(path, BusyBmp24(i));
      images.push_back(path);
    }
  }

  // Starts an emulator of `count` printers; returns their device paths.
  std::vector<std::string> StartSims(const std::string& name, std::vector<std::string> extra,
                                     size_t count = 1) {
    std::vector<std::string> args{LORVANE_SIM_PATH, "--out", scratch.Path(name), "--idle-exit",
                                  "60"};
    args.insert(args.end(), extra.begin(), extra.end());
    auto& sim = *sims.emplace_back(std::make_unique<SpawnedProgram>(
        args, scratch.Path(name + ".out"), scratch.Path(name + ".log")));
    EXPECT_TRUE(sim.started());
    std::vector<std::string> devices;
    WaitFor([&] { return (devices = Lines(sim.Out())).size() >= count; }, 10s);
    EXPECT_EQ(devices.size(), count) << sim.Err();
    devices.resize(count);
    return devices;
  }

  // lorvane-cli `command`, each device a --device, then `rest`.
  std::vector<std::string> OnPorts(const std::string& command,
                                   const std::vector<std::string>& devices,
                                   const std::vector<std::string>& rest) {
    std::vector<std::string> args{command};
    for (const std::string& device : devices) args.insert(args.end(), {"--device", device});
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
  }

  std::vector<std::vector<bool>> ConvertedDots(int index) {
    const std::string pcx = scratch.Path("logo" + std::to_string(index) + ".pcx");
    EXPECT_EQ(RunCliIn(scratch, {"convert", images[size_t(index)], pcx}).status, 0);
    return PcxLogoDots(ReadBytes(pcx));
  }

  ScopedConfigHome config;
  ScratchDir scratch;
  std::vector<std::string> images;
  std::vector<std::unique_ptr<SpawnedProgram>> sims;
};

TEST_F(FleetTest, ThreePrintersStoreTheLogosAndPrintThem) {
  const std::string link = scratch.Path("printer");
  const std::vector<std::string> devices = StartSims("prints", {"--count", "3", "--link", link}, 3);
  std::vector<std::string> links;
  for (size_t k = 1; k <= 3; ++k) {
    links.push_back(link + "." + std::to_string(k));
    EXPECT_EQ(LinkTarget(links.back()), devices[k - 1]);
  }

  std::vector<std::string> rest = images;
  rest.push_back("--print");
  const CliOutcome run = RunCliIn(scratch, OnPorts("download", links, rest));
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "");
  const size_t sum = run.out.find("Check Sum : ");
  ASSERT_NE(sum, std::string::npos);
  EXPECT_EQ(run.out.find("Check Sum : ", sum + 1), std::string::npos) << "loaded once";
  const std::string hex = run.out.substr(sum + 12, 4);
  for (const std::string& port : links) {
    EXPECT_NE(PortLog(run.out, port)
                  .find("QN-T350_***Model Name : QN-T350_***\n_\n"
                        "Download Start >>>>>>\nProcessing......\n"
                        "<<<<<<    Download End\n"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(
        std::regex_match(SummaryRow(run.out, port), std::regex(".* stored 3 40960 [0-9]+\\.[0-9]")))
        << run.out;
  }
  // After the one listing, every line is a port's or the summary's.
  const size_t listed = run.out.find('\n', sum) + 1;
  for (const std::string& line : Lines(run.out.substr(listed))) {
    const bool ported = line.starts_with("[" + link + ".");
    const bool summary = line.starts_with("port ") || line.starts_with(link + ".");
    EXPECT_TRUE(ported || summary || line.empty()) << "a stray line: " << line;
  }

  // The same printers print stored logo 1 on request; a port that is not there fails alone.
  auto& sim = *sims.front();
  const auto printed = [&] { return Lines(sim.Out()).size() - 3; };
  ASSERT_TRUE(WaitFor([&] { return printed() == 9; }, 20s)) << sim.Err();
  std::vector<std::string> printPorts = links;
  printPorts.push_back(scratch.Path("no-such-printer"));
  const CliOutcome print = RunCliIn(scratch, OnPorts("test-print", printPorts, {"1"}));
  EXPECT_EQ(print.status, 1) << print.out << print.err;
  for (const std::string& port : links)
    EXPECT_TRUE(SummaryRow(print.out, port).starts_with(port + " sent 1 40 ")) << print.out;
  EXPECT_TRUE(SummaryRow(print.out, printPorts.back())
                  .starts_with(printPorts.back() + " failed to open 0 0 "))
      << print.out;
  EXPECT_NE(print.err.find("[" + printPorts.back() + "] lorvane-cli test-print: "),
            std::string::npos)
      << print.err;
  ASSERT_TRUE(WaitFor([&] { return printed() == 12; }, 20s)) << sim.Err();
  sim.Signal(SIGTERM);
  EXPECT_EQ(sim.Wait(), 0);

  const std::string log = sim.Err();
  const int logoOf[] = {0, 1, 2, 1};
  for (int k = 1; k <= 3; ++k) {
    const std::string name = "lorvane-printer-sim[" + std::to_string(k) + "]: ";
    EXPECT_NE(log.find(name + "checksum matched: " + hex.substr(0, 2) + " " + hex.substr(2, 2) +
                       " (announced " + hex.substr(0, 2) + " " + hex.substr(2, 2) +
                       "); 3 logo(s) stored"),
              std::string::npos)
        << log;
    for (int n = 0; n < 4; ++n) {
      const std::string png =
          scratch.Path("prints/printer-" + std::to_string(k) + "/print-00" + std::to_string(n + 1) +
                       "-logo-0" + std::to_string(logoOf[n]) + ".png");
      EXPECT_EQ(PngFileDots(ReadBytes(png)), ConvertedDots(logoOf[n])) << png;
    }
    EXPECT_EQ(LinkTarget(links[size_t(k - 1)]), "") << "the links go with the emulator";
  }
}

// One silent printer, one that refuses, one that hangs up and a port that does not open,
// among two good ones: the good ones store the logos, and the summary names every failure.
TEST_F(FleetTest, FailuresAmongGoodPrintersAreEachNamed) {
  const std::vector<std::string> good = StartSims("good", {"--count", "2"}, 2);
  const std::string silent = StartSims("silent", {"--no-answer", "query"}).front();
  const std::string refusing = StartSims("refusing", {"--dot"}).front();
  const std::string hanging = StartSims("hanging", {"--hangup-after", "5000"}).front();
  const std::string missing = scratch.Path("no-such-printer");
  const std::vector<std::string> ports{silent, good[0], refusing, hanging, good[1], missing};

  const CliOutcome run = RunCliIn(scratch, OnPorts("download", ports, images));
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  const std::vector<std::pair<std::string, std::string>> rows{
      {silent, " no answer 0 0 "}, {good[0], " stored 3 40960 "}, {refusing, " refused 0 0 "},
      {hanging, " line lost 0 "},  {good[1], " stored 3 40960 "}, {missing, " failed to open 0 0 "},
  };
  for (const auto& [port, says] : rows)
    EXPECT_TRUE(SummaryRow(run.out, port).starts_with(port + says)) << port << "\n" << run.out;
  EXPECT_NE(PortLog(run.out, hanging).find("Download failed: "), std::string::npos) << run.out;
  EXPECT_NE(PortLog(run.out, silent).find(">>> Timeout 3000ms (No response from printer)"),
            std::string::npos);
  const std::vector<std::pair<std::string, std::string>> reasons{
      {silent, "the printer did not answer in time; nothing was stored"},
      {refusing, "the printer refused the download ('.'); nothing was stored"},
      {hanging, "the transfer failed; the printer may not hold the logos"},
      {missing, missing + ": No such file or directory"},
  };
  for (const auto& [port, reason] : reasons)
    EXPECT_NE(run.err.find("[" + port + "] lorvane-cli download: " + reason + "\n"),
              std::string::npos)
        << run.err;

  const std::string goodLog = sims.front()->Err();
  for (const char* name : {"lorvane-printer-sim[1]: ", "lorvane-printer-sim[2]: "})
    EXPECT_NE(goodLog.find(std::string(name) + "checksum matched"), std::string::npos) << goodLog;
  EXPECT_TRUE(WaitFor([&] {
    return sims[3]->Err().find("hanging up after 5000 data bytes") != std::string::npos;
  })) << sims[3]->Err();
}

// Ctrl+C in the middle: every port stops where it stands, each is closed and its threads
// joined, and the summary still says how far each came.
TEST_F(FleetTest, AStopEndsEveryPortAndStillSummarizes) {
  const std::vector<std::string> slow =
      StartSims("slow", {"--count", "2", "--throttle", "9600"}, 2);
  const std::string silent = StartSims("silent", {"--no-answer", "query"}).front();
  const std::vector<std::string> ports{slow[0], silent, slow[1]};
  SpawnedProgram cli(
      [&] {
        std::vector<std::string> args = OnPorts("download", ports, images);
        args.insert(args.begin(), LORVANE_CLI_PATH);
        return args;
      }(),
      scratch.Path("cli.out"), scratch.Path("cli.err"));
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::string out = cli.Out();
        return PortLog(out, slow[0]).find("Download Start") != std::string::npos &&
               PortLog(out, slow[1]).find("Download Start") != std::string::npos;
      },
      30s))
      << cli.Out() << cli.Err();
  cli.Signal(SIGINT);
  EXPECT_EQ(cli.Wait(30s), 1) << "the command did not end by itself\n" << cli.Err();
  const std::string out = cli.Out();
  for (const std::string& port : slow)
    EXPECT_TRUE(SummaryRow(out, port).starts_with(port + " stopped in transfer 0 ")) << out;
  EXPECT_TRUE(SummaryRow(out, silent).starts_with(silent + " stopped in handshake 0 0 ")) << out;
  EXPECT_NE(cli.Err().find("stopping; every port is being closed"), std::string::npos);
  // Each line was let go: the printers' ends see it hang up, and it opens again at once.
  for (const std::string& port : slow) {
    const CliOutcome again = RunCliIn(scratch, {"test-print", "--device", port, "0"});
    EXPECT_EQ(again.status, 0) << again.out << again.err;
  }
}

// A printer that stops reading cuts the last block off part-way: the summary counts the
// bytes that went out as the port's log does.
TEST_F(FleetTest, TheSummaryCountsTheBytesTheLogCounts) {
  const std::vector<std::string> ports =
      StartSims("stopping", {"--count", "2", "--stop-reading-after", "100"}, 2);
  std::vector<std::string> rest = images;
  rest.insert(rest.end(), {"--stall-limit", "1"});
  const CliOutcome run = RunCliIn(scratch, OnPorts("download", ports, rest));
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  for (const std::string& port : ports) {
    const std::string log = PortLog(run.out, port);
    std::smatch sent;
    ASSERT_TRUE(
        std::regex_search(log, sent, std::regex("Download failed: ([0-9]+) of 40960 bytes sent")))
        << run.out;
    EXPECT_TRUE(
        SummaryRow(run.out, port).starts_with(port + " transfer failed 0 " + sent[1].str() + " "))
        << run.out;
  }
}

// Started with Ctrl+C ignored (`nohup`, or `&` in a script), a download on one port and one
// on several ports alike keep it ignored and run to their end.
TEST_F(FleetTest, AnInheritedIgnoredCtrlCStaysIgnoredOnOneOrSeveralPorts) {
  for (const size_t count : {size_t{1}, size_t{2}}) {
    const std::vector<std::string> ports =
        StartSims("ignoring" + std::to_string(count),
                  {"--count", std::to_string(count), "--throttle", "115200"}, count);
    std::vector<std::string> args{"/bin/sh", "-c", "trap '' INT; exec \"$0\" \"$@\"",
                                  LORVANE_CLI_PATH};
    const std::vector<std::string> download = OnPorts("download", ports, images);
    args.insert(args.end(), download.begin(), download.end());
    SpawnedProgram cli(args, scratch.Path("cli.out"), scratch.Path("cli.err"));
    ASSERT_TRUE(WaitFor([&] { return cli.Out().find("Download Start") != std::string::npos; }, 30s))
        << cli.Out() << cli.Err();
    cli.Signal(SIGINT);
    EXPECT_EQ(cli.Wait(60s), 0) << count << " port(s)\n" << cli.Out() << cli.Err();
    EXPECT_EQ(cli.Err().find("stopping"), std::string::npos) << cli.Err();
  }
}

}  // namespace
}  // namespace lorvane

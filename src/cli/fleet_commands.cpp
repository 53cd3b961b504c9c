// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "cli/fleet_commands.h"

#include <thread>

#include "cli/cli_front_end.h"
#include "cli/commands.h"
#include "cli/download_job.h"
#include "cli/fleet_run.h"
#include "cli/logo_options.h"
#include "imaging/load_command.h"
#include "protocol/command_bytes.h"

namespace lorvane::cli {
namespace {

using namespace std::chrono_literals;

// The receive thread notices a device that went away a moment after a write to it failed.
constexpr auto kLineLostNotice = 250ms;

// The ports resolved through one look at the port list; nothing when two are one device.
std::optional<std::vector<PortTarget>> ResolvePorts(const std::vector<PortArgument>& ports,
                                                    std::string& error) {
  // The port list is read once, so every argument resolves against the same list.
  const std::vector<ComPort> list = EnumerateComPorts();
  std::vector<PortTarget> targets;
  for (const PortArgument& port : ports) targets.push_back(ResolvePort(port, list));
  // An empty error means no device was named twice; otherwise the caller turns the message into a
  // usage error.
  error = SamePortTwice(targets);
  if (!error.empty()) return std::nullopt;
  return targets;
}

// Prints the summary; the exit status.
int Summarize(FleetConsole& console, const std::vector<PortReport>& reports) {
  // The table comes after every port has reported, set off by a blank line.
  console.Print("\n" + SummaryTable(reports));
  // One port that did not succeed makes the exit status 1.
  for (const PortReport& report : reports)
    if (!Succeeded(report.result)) return 1;
  return 0;
}

// After a failed transfer, waits up to 250 ms in 5 ms steps for the receive thread to notice a
// lost device; for other outcomes, the connection state is read at once.
bool LineLostAfterFailure(LogoStation& station, RunOutcome outcome) {
  if (outcome == RunOutcome::kTransferFailed) {
    const auto until = std::chrono::steady_clock::now() + kLineLostNotice;
    while (station.port().connected() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(5ms);
  }
  return !station.port().connected();
}

PortReport DownloadOnPort(PortWork& work, const DownloadOrder& order, const DownloadImage& image,
                          const std::vector<LoadedLogo>& logos) {
  LogoStation& station = work.station;
  // Each port's settings go to its own front end and station before anything is sent.
  work.front.SetYesNoAnswer(order.print);
  station.port().SetStallLimit(order.stallLimit);
  ApplyModel(order.modelIndex, station.settings());
  // The station uses the logos loaded once for all ports instead of loading them again.
  station.UseLoadedLogos(image, logos);
  PortReport report;
  // A stop set before the job began leaves the report at its defaults.
  if (work.stop) return report;  // stopped while connecting
  // StoreLoadedLogos polls `work.stop` while it waits.
  const StoreEnd end = StoreLoadedLogos(station, work.loop, [&work] { return work.stop.load(); });
  report.bytes = end.bytes;
  // A run cut short by a stop reports only the stage it reached, not a failure of its own.
  if (end.stopped || (work.stop && end.outcome != RunOutcome::kCompleted)) {
    report.reached = StageOfPhase(end.reached);
    return report;
  }
  if (!end.opened) {
    report.result = PortResult::kFailedToOpen;
    work.front.ErrLine("lorvane-cli download: " + station.port().lastOpenError());
    return report;
  }
  // ResultOfDownload is given whether the line dropped, so a lost device is reported apart from a
  // plain failed transfer.
  report.result = ResultOfDownload(end.outcome, LineLostAfterFailure(station, end.outcome));
  if (report.result == PortResult::kStored) {
    // The logo count is lastIndex + 1, as in EveryFileLoaded.
    report.logos = image.lastIndex + 1;
  } else {
    // Error lines go out through this port's own front end.
    work.front.ErrLine(std::string("lorvane-cli download: ") + EndingReason(end.outcome));
  }
  return report;
}

PortReport TestPrintOnPort(PortWork& work, const TestPrintOrder& order) {
  LogoStation& station = work.station;
  // The number answers the station's logo-number question in LogoTestPrint.
  work.front.SetLogoNumber(order.number);
  station.port().SetStallLimit(order.stallLimit);
  PortReport report;
  if (work.stop) return report;
  station.Connect();
  // Connecting can take time, so the stop is checked again before the print packet is sent.
  if (work.stop) return report;  // stopped while connecting: nothing goes out
  if (!station.port().connected()) {
    report.result = PortResult::kFailedToOpen;
    work.front.ErrLine("lorvane-cli test-print: " + station.port().lastOpenError());
    return report;
  }
  const bool sent = station.LogoTestPrint();
  if (sent) {
    report.result = PortResult::kSent;
    report.logos = 1;
    // The byte count is the size of the print packet built for this logo number.
    report.bytes = PrintPacket(order.number).size();
  } else if (work.stop) {
    report.reached = PortStage::kTransfer;
  } else {
    report.result = PortResult::kNotSent;
    work.front.ErrLine("lorvane-cli test-print: the print packet did not go out");
  }
  return report;
}

}  // namespace

int RunFleetDownload(const DownloadOrder& order, const char* help) {
  std::string error;
  const auto targets = ResolvePorts(order.ports, error);
  if (!targets) return UsageError("download", error, help);
  // Loaded and packed once, listed once; every port sends these very bytes.
  DownloadImage image;
  CliFrontEnd loader;
  const LoadResult loaded =
      LoadImageFileList(image, loader, loader, PaperOfWidthOption(order.width), order.files);
  // One refused file means no port gets anything, and the exit status is 1.
  if (!EveryFileLoaded(image, order.files.size())) return 1;
  FleetConsole console;
  // RunOnEveryPort calls this once for each port, with its own PortWork; every call is given the
  // same image and logos.
  const auto reports = RunOnEveryPort(*targets, console, [&](PortWork& work) {
    return DownloadOnPort(work, order, image, loaded.logos);
  });
  return Summarize(console, reports);
}

int RunFleetTestPrint(const TestPrintOrder& order, const char* help) {
  std::string error;
  const auto targets = ResolvePorts(order.ports, error);
  // Two ports naming one device give the wrong-usage status, 2.
  if (!targets) return WrongUsage("test-print", error, help);
  FleetConsole console;
  const auto reports = RunOnEveryPort(*targets, console,
                                      [&](PortWork& work) { return TestPrintOnPort(work, order); });
  return Summarize(console, reports);
}

}  // namespace lorvane::cli

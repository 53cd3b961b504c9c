// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// lorvane-cli download PORT... FILE... [--model qn-t350|other] [--print|--no-print]
// [--width DOTS]: load the files, connect, run the download and answer the print prompt, as
// the window does; with several ports, on all of them at once (fleet_commands.h).

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_event_loop.h"
#include "cli/cli_front_end.h"
#include "cli/commands.h"
#include "cli/download_job.h"
#include "cli/fleet_commands.h"
#include "cli/logo_options.h"
#include "cli/port_argument.h"
#include "cli/stall_limit.h"
#include "protocol/download_run.h"
#include "protocol/logo_station.h"

namespace lorvane::cli {

namespace {

// Printed for -h or --help, and after any usage error; the fleet path is given the same text.
constexpr const char* kDownloadHelp =
    "Usage: lorvane-cli download PORT... FILE... [--model qn-t350|other] [--print|--no-print]\n"
    "                            [--width DOTS] [--stall-limit SECONDS]\n"
    "\n"
    "Loads the PCX, BMP, JPEG and PNG files in the order given (as pack does), connects to\n"
    "PORT with the stored settings and the printer model's speed and flow control (qn-t350:\n"
    "115200 bit/s, RTS/CTS; other: 57600 bit/s, XON/XOFF; default qn-t350), stores the logos\n"
    "in the printer and answers the print prompt: --print prints every stored logo,\n"
    "--no-print (the default) does not. The terminal log goes to standard output. When no\n"
    "byte has moved for --stall-limit SECONDS (default 30; 0: no limit), the printer has\n"
    "stopped reading and the download has failed.\n"
    "PORT is COMn (through the port list) or --device PATH.\n"
    "Several PORTs before the files: the files are loaded once and every port gets them at\n"
    "the same time; each log line starts with its port (\"[COM3] \"), and a summary (port,\n"
    "result, logos, bytes, seconds) ends the output. A file named like a port: ./COM3.\n"
    "Exit status: 0 the logos were stored (in every printer); 1 a file was refused, the port\n"
    "did not open, the printer did not answer or refused, or the transfer failed (on any\n"
    "port); 2 wrong usage, a port named twice included.\n";

using DownloadOptions = DownloadOrder;

// Ports come first: ParsePortArguments fills `options.ports` and returns the index of the first
// argument after them, from which the options and file names may come in any order.
Result<DownloadOptions, std::string> ParseDownloadArgs(Args args) {
  DownloadOptions options;
  const Result<size_t, std::string> used = ParsePortArguments(args, options.ports);
  if (!used.ok()) return used.error();
  for (size_t i = used.value(); i < args.size(); ++i) {
    const std::string& a = args[i];
    // Each argument is offered to the stall-limit reader and then to the width reader; a reader's
    // error ends parsing, and kYes means the argument was that reader's option.
    const Result<OptionTaken, std::string> stall = ReadStallLimit(args, i, options.stallLimit);
    if (!stall.ok()) return stall.error();
    if (stall.value() == OptionTaken::kYes) continue;
    const Result<OptionTaken, std::string> width = TakeWidthOption(args, i, options.width);
    if (!width.ok()) return width.error();
    if (width.value() == OptionTaken::kYes) continue;
    if (a == "--print" || a == "--no-print") {
      // The later of --print and --no-print wins: "--print --no-print" leaves print false.
      options.print = a == "--print";
    } else if (a == "--model") {
      // --model as the last argument has no value.
      if (i + 1 >= args.size()) return std::string("--model needs qn-t350 or other");
      const std::string& model = args[++i];
      if (model != "qn-t350" && model != "other") {
        return "unknown model '" + model + "': give qn-t350 or other";
      }
      // Index 0 is qn-t350 and 1 is other, the order ApplyModel expects.
      options.modelIndex = model == "qn-t350" ? 0 : 1;
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option '" + a + "'";
    } else {
      // File names keep the order given, which is the order they are loaded.
      options.files.push_back(a);
    }
  }
  // Ports with no files are a usage error.
  if (options.files.empty()) return std::string("no image files given");
  return options;
}

// Runs the whole job on `station`; true when the logos were stored.
bool Download(LogoStation& station, CliEventLoop& loop, const std::vector<std::string>& files) {
  // A refused file stops the job here, before the port is opened.
  station.LoadFiles(files);
  if (!EveryFileLoaded(station.image(), files.size())) return false;
  const StoreEnd end = StoreLoadedLogos(station, loop);
  // The port did not open; its own error text explains why.
  if (!end.opened) {
    std::fprintf(stderr, "lorvane-cli download: %s\n", station.port().lastOpenError().c_str());
    return false;
  }
  // Only kCompleted counts as stored; every other outcome is explained through EndingReason.
  if (end.outcome == RunOutcome::kCompleted) return true;
  std::fprintf(stderr, "lorvane-cli download: %s\n", EndingReason(end.outcome));
  return false;
}

}  // namespace

int RunDownload(Args args) {
  if (WantsHelp(args)) {
    PrintHelpWithWidth(stdout, kDownloadHelp);
    return 0;
  }
  const Result<DownloadOptions, std::string> parsed = ParseDownloadArgs(args);
  if (!parsed.ok()) return UsageError("download", parsed.error(), kDownloadHelp);
  const DownloadOptions& options = parsed.value();
  // Several ports go to the fleet path, which loads the files once for all of them.
  if (options.ports.size() > 1) return RunFleetDownload(options, kDownloadHelp);
  CliEventLoop loop;
  CliFrontEnd front;
  // The --print choice is the answer the front end gives to the print prompt.
  front.SetYesNoAnswer(options.print);
  // The one front end fills each of the station's front-end roles, and the loop serves as its
  // response timers.
  LogoStation station({front, loop, front, front});
  // The port argument must set the port number before ApplyModel, which builds its form from that
  // number.
  ApplyPortArgument(options.ports.front(), station.port());
  station.port().SetStallLimit(options.stallLimit);
  ApplyModel(options.modelIndex, station.settings());
  station.paper() = PaperOfWidthOption(options.width);  // the option, not the window's choice
  // Exit status 0 when the logos were stored, otherwise 1.
  return Download(station, loop, options.files) ? 0 : 1;
}

}  // namespace lorvane::cli

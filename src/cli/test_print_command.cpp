// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// lorvane-cli test-print PORT... N: print stored logo N with one print packet, on every port.

#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/cli_event_loop.h"
#include "cli/cli_front_end.h"
#include "cli/commands.h"
#include "cli/fleet_commands.h"
#include "cli/port_argument.h"
#include "cli/stall_limit.h"
#include "protocol/command_bytes.h"
#include "protocol/logo_station.h"

namespace lorvane::cli {

namespace {

// Printed as it stands, without the --width text the image commands add.
constexpr const char* kTestPrintHelp =
    "Usage: lorvane-cli test-print PORT... N [--stall-limit SECONDS]\n"
    "\n"
    "Connects to PORT with the stored settings and sends the print packet for logo N (0..59),\n"
    "the position of the logo in the last download, counted from 0. No answer is awaited.\n"
    "When no byte has moved for --stall-limit SECONDS (default 30; 0: no limit), the printer\n"
    "has stopped reading and the packet did not go out.\n"
    "PORT is COMn (through the port list) or --device PATH. Several PORTs: the packet goes to\n"
    "each at the same time, each log line starts with its port, and a summary ends the output.\n"
    "Exit status: 0 sent (to every port), 1 a port did not open or the packet did not go out,\n"
    "2 wrong usage, a port named twice included.\n";

// Serves both for a second number and for none at all, since either breaks "one logo number".
constexpr const char* kOneNumber = "give one logo number N after PORT";

// from_chars takes no sign, space or trailing text: "07" gives 7, while "+7", "7x" and "-1" are
// refused, as is anything above kHighestLogoNumber.
std::optional<int> ParseLogoNumber(const std::string& text) {
  int number = -1;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, number);
  if (ec != std::errc() || ptr != end || number < 0 || number > kHighestLogoNumber) {
    return std::nullopt;
  }
  return number;
}

using TestPrintOptions = TestPrintOrder;

// After PORT: the logo number, once, and the stall limit anywhere.
Result<TestPrintOptions, std::string> ParseTestPrintArgs(Args args) {
  // Ports come first; each argument after them is either the stall limit or the single logo
  // number, in any order. "COM3 --stall-limit 5 12" gives ports {COM3}, a 5000 ms limit and number
  // 12.
  TestPrintOptions options;
  const Result<size_t, std::string> used = ParsePortArguments(args, options.ports);
  if (!used.ok()) return used.error();
  std::optional<int> number;
  for (size_t i = used.value(); i < args.size(); ++i) {
    const Result<OptionTaken, std::string> stall = ReadStallLimit(args, i, options.stallLimit);
    if (!stall.ok()) return stall.error();
    if (stall.value() == OptionTaken::kYes) continue;
    // A second number is refused before it is parsed, so "COM3 4 x" reports one number, not "'x'
    // is not a logo number".
    if (number) return std::string(kOneNumber);
    number = ParseLogoNumber(args[i]);
    if (!number) return "'" + args[i] + "' is not a logo number from 0 to 59";
  }
  if (!number) return std::string(kOneNumber);
  options.number = *number;
  return options;
}

}  // namespace

int RunTestPrint(Args args) {
  if (WantsHelp(args)) {
    std::fputs(kTestPrintHelp, stdout);
    return 0;
  }
  const Result<TestPrintOptions, std::string> parsed = ParseTestPrintArgs(args);
  if (!parsed.ok()) return WrongUsage("test-print", parsed.error(), kTestPrintHelp);
  const TestPrintOptions& options = parsed.value();
  // Several ports go to the fleet path; the rest of this function serves exactly one port, which
  // options.ports.front() relies on.
  if (options.ports.size() > 1) return RunFleetTestPrint(options, kTestPrintHelp);

  CliEventLoop loop;
  CliFrontEnd front;
  // The front end returns this number when the station asks for the logo number.
  front.SetLogoNumber(options.number);
  LogoStation station({front, loop, front, front});
  // The port and its stall limit are set before Connect, which opens the device they name.
  ApplyPortArgument(options.ports.front(), station.port());
  station.port().SetStallLimit(options.stallLimit);
  station.Connect();
  // Connect gives no result of its own; the port's state tells whether it opened, and
  // lastOpenError says why not.
  if (!station.port().connected()) {
    std::fprintf(stderr, "lorvane-cli test-print: %s\n", station.port().lastOpenError().c_str());
    return 1;
  }
  if (!station.LogoTestPrint()) {
    std::fprintf(stderr, "lorvane-cli test-print: the print packet did not go out\n");
    return 1;
  }
  return 0;
}

}  // namespace lorvane::cli

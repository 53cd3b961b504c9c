// lorvane-cli test-print PORT N: print stored logo N with one print packet.

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/cli_event_loop.h"
#include "cli/cli_front_end.h"
#include "cli/commands.h"
#include "cli/port_argument.h"
#include "protocol/command_bytes.h"
#include "protocol/logo_station.h"

namespace lorvane::cli {

namespace {

constexpr const char* kTestPrintHelp =
    "Usage: lorvane-cli test-print PORT N\n"
    "\n"
    "Connects to PORT with the stored settings and sends the print packet for logo N (0..59),\n"
    "the position of the logo in the last download, counted from 0. No answer is awaited.\n"
    "PORT is COMn (through the port list) or --device PATH.\n"
    "Exit status: 0 sent, 1 the port did not open, 2 wrong usage.\n";

std::optional<int> ParseLogoNumber(const std::string& text) {
  int number = -1;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, number);
  if (ec != std::errc() || ptr != end || number < 0 || number > kHighestLogoNumber) {
    return std::nullopt;
  }
  return number;
}

}  // namespace

int RunTestPrint(Args args) {
  if (WantsHelp(args)) {
    std::fputs(kTestPrintHelp, stdout);
    return 0;
  }
  PortArgument port;
  std::string error;
  const size_t used = ParsePortArgument(args, port, error);
  std::optional<int> number;
  if (used != 0 && args.size() == used + 1) {
    number = ParseLogoNumber(args[used]);
    if (!number) error = "'" + args[used] + "' is not a logo number from 0 to 59";
  } else if (used != 0) {
    error = "give one logo number N after PORT";
  }
  if (!number) {
    std::fprintf(stderr, "lorvane-cli test-print: %s\n\n%s", error.c_str(), kTestPrintHelp);
    return 2;
  }

  CliEventLoop loop;
  CliFrontEnd front;
  front.SetLogoNumber(*number);
  LogoStation station({front, loop, front, front});
  ApplyPortArgument(port, station.port());
  station.Connect();
  if (!station.port().connected()) {
    std::fprintf(stderr, "lorvane-cli test-print: %s\n", station.port().lastOpenError().c_str());
    return 1;
  }
  station.LogoTestPrint();
  return 0;
}

}  // namespace lorvane::cli

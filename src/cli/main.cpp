// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// lorvane-cli: the jobs of the desktop program without a window.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/console.h"
#include "version.h"

namespace lorvane::cli {
namespace {

// main looks a command up here by its exact name. The order here is the order of the usage list.
constexpr Command kCommands[] = {
    {"convert", "convert IMAGE OUT.pcx          one PCX/BMP/JPEG/PNG file -> its one-bit PCX logo",
     RunConvert},
    {"preview",
     "preview IMAGE OUT.png          the logo IMAGE gives, as a PNG of its dots, and its size",
     RunPreview},
    {"pack", "pack [-o IMAGE.bin] FILE...    load FILE... in order: listing, download image",
     RunPack},
    {"download",
     "download PORT... FILE... [--model qn-t350|other] [--print|--no-print]\n"
     "                                 load, connect, download, answer the print prompt",
     RunDownload},
    {"test-print", "test-print PORT... N           print stored logo N (0..59)", RunTestPrint},
    {"ports", "ports                          the port list, one \"COMn  device\" a line",
     RunPorts},
};

void PrintUsage(std::FILE* to) {
  std::fprintf(to, "Usage: lorvane-cli COMMAND [ARGS...]\n\nCommands:\n");
  // The synopsis is a string_view, so it is printed with an explicit length rather than as a C
  // string.
  for (const Command& c : kCommands)
    std::fprintf(to, "  %.*s\n", int(c.synopsis.size()), c.synopsis.data());
  std::fprintf(
      to,
      "\nPORT is COMn (through the port list) or --device PATH (a tty device); download and\n"
      "test-print take several PORTs at once and end with a summary of every port.\n"
      "convert, preview, pack and download take --width DOTS: pictures wider than DOTS are\n"
      "scaled down to DOTS wide (576 for 80 mm paper).\n"
      "Every command takes --help. Exit status: 0 done, 1 failed or refused, 2 wrong usage.\n");
}

}  // namespace

// "-h" or "--help" anywhere among the arguments means help. For example, "pack a.png --help"
// prints the help and loads nothing.
bool WantsHelp(Args args) {
  for (const std::string& a : args)
    if (a == "-h" || a == "--help") return true;
  return false;
}

// The output is "lorvane-cli COMMAND: ERROR", a blank line, then `help` as given. The return value
// is the wrong-usage status, 2.
int WrongUsage(std::string_view command, const std::string& error, std::string_view help) {
  std::fprintf(stderr, "lorvane-cli %.*s: %s\n\n%.*s", int(command.size()), command.data(),
               error.c_str(), int(help.size()), help.data());
  return 2;
}

}  // namespace lorvane::cli

int main(int argc, char** argv) {
  using namespace lorvane::cli;
  // This runs before the arguments are read.
  PrepareProcess();
  const std::vector<std::string> all = ProgramArguments(argc, argv);
  // No command at all is wrong usage: the usage goes to standard error and the status is 2.
  if (all.empty()) {
    PrintUsage(stderr);
    return 2;
  }
  // The first argument names the command, or is one of --version, -h, --help or help. These four
  // are recognized only in this first place.
  const std::string& name = all.front();
  if (name == "--version") {
    std::printf("lorvane-cli %s\n", LORVANE_VERSION);
    return 0;
  }
  if (name == "-h" || name == "--help" || name == "help") {
    PrintUsage(stdout);
    return 0;
  }
  for (const Command& c : kCommands)
    if (c.name == name) return c.run(Args(all).subspan(1));
  // An unknown command gets its message, the usage list, and status 2.
  std::fprintf(stderr, "lorvane-cli: unknown command '%s'\n\n", name.c_str());
  PrintUsage(stderr);
  return 2;
}

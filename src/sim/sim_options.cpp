// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "sim/sim_options.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <map>

#include "version.h"

namespace lorvane::sim {

namespace {

// Returned alone for --help with exit 0, and after a blank line under every usage error with exit
// 2. The ranges written here are also in the `takes` texts of ValueOptions and in the constants
// below, so a change to a limit has to be made in all three places.
constexpr const char* kUsage =
    "Usage: lorvane-printer-sim [OPTIONS]\n"
    "An emulated logo printer on a pseudo-terminal (or several, with --count). The device\n"
    "path is the first line on standard output; the log goes to standard error. Printed logos\n"
    "become PNG files.\n"
    "\n"
    "  --link PATH          also make PATH a symbolic link to the device (PATH must be free\n"
    "                       or a link to a pseudo-terminal that an earlier run left)\n"
    "  --model NAME         answer the model query with NAME (default QN-T350)\n"
    "  --out DIR            write printed logos to DIR (default: the current folder)\n"
    "  --no-answer WHICH    never answer the model query (query) or the store header (header)\n"
    "  --dot                answer the store header with '.' (the printer refuses)\n"
    "  --hangup-after N     hang up after N bytes of logo data\n"
    "  --stop-reading-after N\n"
    "                       stop reading after N bytes of logo data; the line stays open\n"
    "  --xoff-after N       send XOFF after N bytes of logo data and never XON\n"
    "                       (0: the line is held with XOFF from the start)\n"
    "                       (of these three, the last one given counts)\n"
    "  --throttle BAUD      take bytes no faster than a serial line at BAUD bit/s carries them\n"
    "                       (1 to 4000000)\n"
    "  --split-answer       send every answer in two bursts\n"
    "  --idle-exit SECONDS  quit after SECONDS without traffic (default 10, at most 1e9)\n"
    "  --count N            N printers (1 to 255), each on a pseudo-terminal of its own: the\n"
    "                       N device paths come first on standard output, one a line, the\n"
    "                       links are PATH.1 ... PATH.N, printer K prints to DIR/printer-K,\n"
    "                       its log lines start \"lorvane-printer-sim[K]:\", and every option\n"
    "                       holds for each; it quits when all have\n"
    "  --help, --version\n"
    "\n"
    "A transfer the line leaves unfinished (it closes, or no data comes for 5 s) is cut off:\n"
    "nothing of it is stored and the printer waits for a query again.\n"
    "\n"
    "Exit status: 0 done, 1 a checksum did not match, a transfer was cut off (not by one of\n"
    "the faults above) or the device failed, 2 wrong usage.\n";

// The highest line speed --throttle paces (serial adapters stop at a few Mbit/s), and the
// longest --idle-exit: both keep the pacing and the clock arithmetic far from overflowing.
constexpr uint32_t kFastestThrottle = 4'000'000;
constexpr double kLongestIdleSeconds = 1e9;
constexpr uint32_t kMostPrinters = 255;  // as many as there are port numbers

// A number that fills `text` exactly and lies in [lowest, highest]; for seconds, above 0
// (from_chars takes "inf" and "nan" too: the range check turns them away).
template <typename T>
bool ParseNumber(const std::string& text, T& value, T lowest, T highest) {
  // The whole text must be the number. For example, "10s" parses 10 but stops at 's', so ptr !=
  // end and it is refused. An empty text fails in from_chars. For an unsigned T, "-1" is refused
  // because from_chars takes a minus sign only for signed types.
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // A value that parses but lies outside the range is still refused. For example, "--count 0"
  // reads 0, which is below lowest 1, so it returns false.
  return ec == std::errc() && ptr == end && value >= lowest && value <= highest;
}

ParsedOptions UsageError(const std::string& what) {
  // With no options, the caller stops at once. The specific complaint comes first, then the full
  // usage text.
  return {std::nullopt, "lorvane-printer-sim: " + what + "\n\n" + kUsage, 2};
}

// Each option that takes a value: how to store it (false when the value is not acceptable)
// and what it takes, for the message that refuses it.
struct ValueOption {
  // The setter may store a value before it refuses it (an empty --link, an out-of-range --count).
  // That does no harm, because a refusal ends the parse with UsageError and the partly filled
  // SimOptions is dropped.
  std::function<bool(SimOptions&, const std::string&)> set;
  // Shown in parentheses after "bad value ... for OPTION".
  const char* takes;
};

// An option that plays `fault` after its value in data bytes.
ValueOption FaultOption(LineFault fault) {
  return {[fault](SimOptions& o, const std::string& v) {
            uint64_t n = 0;
            // Any unsigned 64-bit count is accepted. A value one past UINT64_MAX makes from_chars
            // report an out-of-range result, so it is refused.
            if (!ParseNumber<uint64_t>(v, n, 0, UINT64_MAX)) return false;
            // All three fault options write this one field. Whichever is given last replaces the
            // others, which is why the usage text says the last one counts.
            o.faultAfterData = FaultAfterData{fault, n};
            return true;
          },
          "a whole number of bytes"};
}

// Built once, on the first call. Lookup is by the exact argument, so a form like "--count=3" is
// reported as an unknown option.
const std::map<std::string, ValueOption>& ValueOptions() {
  static const std::map<std::string, ValueOption> options{
      {"--link",
       {[](SimOptions& o, const std::string& v) {
          o.linkPath = v;
          return !v.empty();
        },
        "a path"}},
      {"--model",
       {[](SimOptions& o, const std::string& v) {
          // Unlike --link and --out, an empty name is accepted.
          o.modelName = v;
          return true;
        },
        "a name"}},
      {"--out",
       {[](SimOptions& o, const std::string& v) {
          o.outDir = v;
          return !v.empty();
        },
        "a folder"}},
      {"--no-answer",
       {[](SimOptions& o, const std::string& v) {
          // Each use clears one answer, so giving --no-answer twice, once with query and once with
          // header, turns both off.
          if (v == "query")
            o.answerQuery = false;
          else if (v == "header")
            o.answerHeader = false;
          else
            return false;
          return true;
        },
        "query or header"}},
      {"--hangup-after", FaultOption(LineFault::kHangUp)},
      {"--stop-reading-after", FaultOption(LineFault::kStopReading)},
      {"--xoff-after", FaultOption(LineFault::kXoff)},
      {"--throttle",
       {[](SimOptions& o, const std::string& v) {
          uint32_t baud = 0;
          if (!ParseNumber<uint32_t>(v, baud, 1, kFastestThrottle)) return false;
          o.throttleBaud = baud;
          return true;
        },
        "bit/s, a whole number from 1 to 4000000"}},
      {"--count",
       {[](SimOptions& o, const std::string& v) {
          // Parses straight into o.count. A refused value may be left there, which is harmless
          // because the parse is abandoned.
          return ParseNumber<uint32_t>(v, o.count, 1, kMostPrinters);
        },
        "a whole number from 1 to 255"}},
      {"--idle-exit",
       {[](SimOptions& o, const std::string& v) {
          double seconds = 0;
          // The range lets 0 through, so the extra test makes the value strictly above 0. "inf" is
          // refused because it is above 1e9, and "nan" fails both comparisons.
          if (!ParseNumber(v, seconds, 0.0, kLongestIdleSeconds) || seconds == 0) return false;
          o.idleExitSeconds = seconds;
          return true;
        },
        "seconds, more than 0 and at most 1e9"}},
  };
  return options;
}

const std::map<std::string, std::function<void(SimOptions&)>>& FlagOptions() {
  static const std::map<std::string, std::function<void(SimOptions&)>> flags{
      {"--dot", [](SimOptions& o) { o.dotToHeader = true; }},
      {"--split-answer", [](SimOptions& o) { o.splitAnswer = true; }},
  };
  return flags;
}

}  // namespace

ParsedOptions ParseSimOptions(std::span<const std::string> args) {
  SimOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Help and version win only if no earlier argument was already refused. "--count 0 --help" is
    // a usage error, while "--help --count 0" prints the help.
    if (arg == "-h" || arg == "--help") return {std::nullopt, kUsage, 0};
    if (arg == "--version") {
      return {std::nullopt, std::string("lorvane-printer-sim ") + LORVANE_VERSION + "\n", 0};
    }
    // Flags take no value and are looked up before the value options.
    if (const auto flag = FlagOptions().find(arg); flag != FlagOptions().end()) {
      flag->second(options);
      continue;
    }
    const auto option = ValueOptions().find(arg);
    if (option == ValueOptions().end()) return UsageError("unknown option '" + arg + "'");
    // Catches a value option given as the last argument.
    if (i + 1 >= args.size()) return UsageError(arg + " needs a value");
    // The next argument is taken as the value even when it looks like an option. For example,
    // "--link --dot" sets linkPath to "--dot".
    if (!option->second.set(options, args[i + 1])) {
      return UsageError("bad value '" + args[i + 1] + "' for " + arg + " (" + option->second.takes +
                        ")");
    }
    // Steps past the value just consumed.
    ++i;
  }
  // Options present, an empty message and exit status 0 together mean the simulator should run.
  return {options, "", 0};
}

}  // namespace lorvane::sim

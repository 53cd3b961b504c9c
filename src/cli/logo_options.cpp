// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "cli/logo_options.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "cli/cli_front_end.h"
#include "cli/commands.h"
#include "cli/option_value.h"
#include "imaging/download_image.h"
#include "imaging/logo_file.h"
#include "imaging/pcx_reader.h"

namespace lorvane::cli {

namespace {

// ReadOptionValue matches this name both alone and as "--width=".
constexpr std::string_view kWidthOption = "--width";

// from_chars into an unsigned type refuses a sign, an empty string and an overflowing value.
// Checking `ptr` against `end` refuses trailing text. So "576" gives 576, while "0", "576mm" and
// "" give nothing.
std::optional<uint32_t> ParseDots(std::string_view text) {
  uint32_t dots = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, dots);
  if (ec != std::errc() || ptr != end || dots < 1 || dots > kMaxPaperDots) return std::nullopt;
  return dots;
}

}  // namespace

Result<OptionTaken, std::string> TakeWidthOption(Args args, size_t& i,
                                                 std::optional<uint32_t>& dots) {
  const OptionValue option = ReadOptionValue(args, i, kWidthOption);
  // Not this option: `i` and `dots` stay as they were.
  if (option.used == 0) return OptionTaken::kNo;
  // "--width" as the last argument: one argument used, no value.
  if (!option.text) return std::string("--width needs a number of dots");
  const std::string_view value = *option.text;
  // A second --width is refused even when it gives the same number.
  if (dots) return std::string("--width is given twice");
  // On a bad value `dots` is left empty, but the error returned makes the caller stop.
  dots = ParseDots(value);
  if (!dots) {
    return "--width takes a number of dots from 1 to 65536, not '" + std::string(value) + "'";
  }
  // The caller's loop adds one more. So "--width 576" (2 used) moves `i` to "576", the loop then
  // steps past it, and "--width=576" (1 used) leaves `i` unchanged.
  i += option.used - 1;
  return OptionTaken::kYes;
}

void PrintHelpWithWidth(std::FILE* to, const char* commandHelp) {
  std::fputs(commandHelp, to);
  std::fputs(kWidthOptionHelp, to);
}

// With no option this is the default paper.
PaperSettings PaperOfWidthOption(const std::optional<uint32_t>& dots) {
  if (!dots) return {};
  return {*dots, true};
}

void WarnWhenWider(const char* command, const std::string& input,
                   const std::optional<uint32_t>& dots, std::span<const uint8_t> pcx) {
  // The width comes from the PCX data itself.
  const uint32_t width = PcxDotSize(pcx).width;
  // *dots below is read only when this test passes. So the test must be false for the default
  // paper that an absent --width gives.
  if (!PaperOfWidthOption(dots).IsWiderThanPaper(width)) return;
  std::fprintf(stderr,
               "lorvane-cli %s: warning: %s is a one-bit PCX logo %u dots wide, wider than %u; "
               "it is kept as it is\n",
               command, input.c_str(), width, *dots);
}

int UsageError(const char* command, const std::string& error, const char* commandHelp) {
  // The --width paragraph is appended, so a usage error shows the same help as --help.
  return WrongUsage(command, error, std::string(commandHelp) + kWidthOptionHelp);
}

Result<ImageAndOutput, std::string> ParseImageAndOutput(Args args) {
  ImageAndOutput parsed;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const Result<OptionTaken, std::string> width = TakeWidthOption(args, i, parsed.width);
    if (!width.ok()) return width.error();
    if (width.value() == OptionTaken::kYes) continue;
    // A lone "-" is taken as a file name, not an option.
    if (args[i].size() > 1 && args[i][0] == '-') return "unknown option '" + args[i] + "'";
    files.push_back(args[i]);
  }
  // For example, one name alone, or three names, is refused.
  if (files.size() != 2) return std::string("give one IMAGE and one output file");
  parsed.input = files[0];
  parsed.output = files[1];
  return parsed;
}

std::optional<MadeLogo> MakeLogoOfImage(const std::string& input,
                                        const std::optional<uint32_t>& width) {
  // The buffer starts uninitialized; pcx() exposes only the first `size` bytes, which
  // MakeLogoFromFile fills.
  MadeLogo made{std::make_unique_for_overwrite<uint8_t[]>(kAreaSize), 0};
  std::vector<std::string> warnings;
  Result<size_t> logo = MakeLogoFromFile(input, std::span<uint8_t>(made.staging.get(), kAreaSize),
                                         width.value_or(0), &warnings);
  CliFrontEnd front;
  // Warnings are shown even when the file is then refused, before the refusal.
  for (const std::string& warning : warnings) front.ShowWarning(WarningFor(input, warning));
  if (!logo.ok()) {
    front.ShowMessage(MessageFor(logo.error(), input));
    return std::nullopt;
  }
  made.size = logo.value();
  return made;
}

}  // namespace lorvane::cli

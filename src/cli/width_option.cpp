/*
 * Reads the --width option, as "--width=N" or "--width N", into an optional number of dots while a
 * command walks its arguments. It appends the option's help to a command's help, turns the dots
 * into PaperSettings, and warns once a logo is made when its PCX is wider than that paper. A
 * caller takes the option with TakeWidthOption inside its argument loop, then uses
 * PaperOfWidthOption and WarnWhenWider with the same optional.
 */
#include "cli/width_option.h"

#include <charconv>
#include <cstdio>

#include "imaging/pcx_reader.h"

namespace lorvane::cli {

namespace {

constexpr std::string_view kWidthOption = "--width";

std::optional<uint32_t> ParseDots(std::string_view text) {
  uint32_t dots = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, dots);
  // Refuses 0, a sign, trailing text and anything above kMaxPaperDots.
  if (ec != std::errc() || ptr != end || dots < 1 || dots > kMaxPaperDots) return std::nullopt;
  return dots;
}

}  // namespace

// Returns kNo for any other argument and changes nothing then; kBad sets `error` for a missing
// value, a second --width or a bad number. For "--width N", `i` ends on N so the caller's
// increment steps past it.
OptionTaken TakeWidthOption(Args args, size_t& i, std::optional<uint32_t>& dots,
                            std::string& error) {
  const std::string& a = args[i];
  std::string_view value;
  size_t used = 1;
  if (a.starts_with(std::string(kWidthOption) + "=")) {
    value = std::string_view(a).substr(kWidthOption.size() + 1);
  } else if (a == kWidthOption) {
    if (i + 1 >= args.size()) {
      error = "--width needs a number of dots";
      return OptionTaken::kBad;
    }
    value = args[i + 1];
    used = 2;
  } else {
    return OptionTaken::kNo;
  }
  // Checked after the option is recognised but before its value is read, so a second --width is
  // refused even when its value is valid.
  if (dots) {
    error = "--width is given twice";
    return OptionTaken::kBad;
  }
  dots = ParseDots(value);
  if (!dots) {
    error = "--width takes a number of dots from 1 to 65536, not '" + std::string(value) + "'";
    return OptionTaken::kBad;
  }
  i += used - 1;
  return OptionTaken::kYes;
}

void PrintHelpWithWidth(std::FILE* to, const char* commandHelp) {
  std::fputs(commandHelp, to);
  std::fputs(kWidthOptionHelp, to);
}

PaperSettings PaperOfWidthOption(const std::optional<uint32_t>& dots) {
  if (!dots) return {};
  // Without --width the paper settings are left at their defaults.
  return {*dots, true};
}

void WarnWhenWider(const char* command, const std::string& input,
                   const std::optional<uint32_t>& dots, std::span<const uint8_t> pcx) {
  // The width comes from the PCX itself, not from the source image.
  const uint32_t width = PcxDotSize(pcx).width;
  if (!PaperOfWidthOption(dots).IsWiderThanPaper(width)) return;
  std::fprintf(stderr,
               "lorvane-cli %s: warning: %s is a one-bit PCX logo %u dots wide, wider than %u; "
               "it is kept as it is\n",
               command, input.c_str(), width, *dots);
}

}  // namespace lorvane::cli

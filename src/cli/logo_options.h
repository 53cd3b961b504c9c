// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// What the commands that make logos share: the --width DOTS option of convert, preview, pack
// and download (every picture wider than DOTS is scaled down to DOTS wide before it becomes a
// logo, and a one-bit PCX logo, which is never scaled, is reported when it is wider; written
// "--width DOTS" or "--width=DOTS", anywhere among the arguments), the IMAGE OUT arguments
// of convert and preview, and the one logo those two make.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "cli/commands.h"
#include "config/paper_settings.h"
#include "files/result.h"

namespace lorvane::cli {

// The paragraph on --width that the help of each command that takes it ends with.
inline constexpr const char* kWidthOptionHelp =
    "\n"
    "--width DOTS: every picture wider than DOTS (1 to 65536; 384 for 58 mm paper, 576 for\n"
    "80 mm, at 8 dots/mm) is first scaled down to exactly DOTS wide, its height in proportion;\n"
    "narrower pictures stay as they are. A one-bit PCX logo is never scaled: one wider than\n"
    "DOTS is kept as it is and reported (a warning, or a mark in the listing).\n";

// Prints `commandHelp` and then the paragraph on --width.
void PrintHelpWithWidth(std::FILE* to, const char* commandHelp);

// When args[i] is the width option, takes it (and its value) into `dots`, moves `i` to its
// last argument and says kYes; the error when its value is missing or not a number of dots,
// or it was given before. kNo leaves everything as it was.
Result<OptionTaken, std::string> TakeWidthOption(Args args, size_t& i,
                                                 std::optional<uint32_t>& dots);

// The paper the option stands for: DOTS wide and fitted to, or no paper at all.
PaperSettings PaperOfWidthOption(const std::optional<uint32_t>& dots);

// Writes "lorvane-cli COMMAND: warning: ..." to standard error when the logo `pcx`, made of
// `input`, is wider than the width option's DOTS (only a PCX file can be).
void WarnWhenWider(const char* command, const std::string& input,
                   const std::optional<uint32_t>& dots, std::span<const uint8_t> pcx);

// Wrong usage: "lorvane-cli COMMAND: ERROR", a blank line and the help on standard error.
// Returns the exit status of wrong usage, 2.
int UsageError(const char* command, const std::string& error, const char* commandHelp);

// IMAGE and OUT, with the width option before, between or after them.
struct ImageAndOutput {
  std::string input, output;
  std::optional<uint32_t> width;
};
// The error when the arguments are not exactly that.
Result<ImageAndOutput, std::string> ParseImageAndOutput(Args args);

// The logo the load command makes of `input`, fitted to `width`; only the bytes it takes of
// its 4,456,448-byte buffer are ever touched.
struct MadeLogo {
  std::unique_ptr<uint8_t[]> staging;
  size_t size = 0;
  std::span<const uint8_t> pcx() const { return {staging.get(), size}; }
};
// Nothing when the file is refused; the refusal then went to standard error as the load
// shows it.
std::optional<MadeLogo> MakeLogoOfImage(const std::string& input,
                                        const std::optional<uint32_t>& width);

}  // namespace lorvane::cli

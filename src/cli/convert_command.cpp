// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// lorvane-cli convert IMAGE OUT.pcx [--width DOTS]: one image file to the logo the load
// command makes.
#include <cstdio>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/logo_options.h"
#include "cli/output_file.h"

namespace lorvane::cli {

namespace {

// Printed for -h or --help, and after any usage error.
constexpr const char* kConvertHelp =
    "Usage: lorvane-cli convert IMAGE OUT.pcx [--width DOTS]\n"
    "\n"
    "Turns one PCX, BMP, JPEG or PNG file into the one-bit PCX logo that Load Image file makes\n"
    "of it, and writes it to OUT.pcx. A file the load would refuse is refused here too:\n"
    "the message goes to standard error, the exit status is 1 and OUT.pcx is not written.\n";

}  // namespace

int RunConvert(Args args) {
  if (WantsHelp(args)) {
    PrintHelpWithWidth(stdout, kConvertHelp);
    return 0;
  }
  const Result<ImageAndOutput, std::string> parsed = ParseImageAndOutput(args);
  if (!parsed.ok()) return UsageError("convert", parsed.error(), kConvertHelp);
  const ImageAndOutput& options = parsed.value();
  // Returns 1 before anything is made when OutputIsAnInput reports the output path among the
  // one-element list of inputs.
  if (OutputIsAnInput("convert", options.output, {&options.input, 1})) return 1;
  const std::optional<MadeLogo> logo = MakeLogoOfImage(options.input, options.width);
  // A refused image yields nothing; the reason is already reported, and OUT.pcx is left unwritten.
  if (!logo) return 1;
  // This only warns; the logo is still written.
  WarnWhenWider("convert", options.input, options.width, logo->pcx());
  // A failed write reports its error on standard error and gives exit status 1.
  if (const auto written = WriteFileWhole(options.output, logo->pcx()); !written.ok()) {
    std::fprintf(stderr, "lorvane-cli convert: %s\n", written.error().c_str());
    return 1;
  }
  return 0;
}

}  // namespace lorvane::cli

// lorvane-cli convert IMAGE OUT.pcx [--width DOTS]: one image file to the logo the load
// command makes.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_front_end.h"
#include "cli/commands.h"
#include "cli/output_file.h"
#include "cli/width_option.h"
#include "imaging/download_image.h"
#include "imaging/logo_file.h"

namespace lorvane::cli {

namespace {

constexpr const char* kConvertHelp =
    "Usage: lorvane-cli convert IMAGE OUT.pcx [--width DOTS]\n"
    "\n"
    "Turns one PCX, BMP, JPEG or PNG file into the one-bit PCX logo that Load Image file makes\n"
    "of it, and writes it to OUT.pcx. A file the load would refuse is refused here too:\n"
    "the message goes to standard error, the exit status is 1 and OUT.pcx is not written.\n";

struct ConvertOptions {
  std::string input, output;
  std::optional<uint32_t> width;
};

std::optional<ConvertOptions> ParseConvertArgs(Args args, std::string& error) {
  ConvertOptions options;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    switch (TakeWidthOption(args, i, options.width, error)) {
      case OptionTaken::kYes:
        continue;
      case OptionTaken::kBad:
        return std::nullopt;
      case OptionTaken::kNo:
        break;
    }
    if (args[i].size() > 1 && args[i][0] == '-') {
      error = "unknown option '" + args[i] + "'";
      return std::nullopt;
    }
    files.push_back(args[i]);
  }
  if (files.size() != 2) {
    error = "give one IMAGE and one OUT.pcx";
    return std::nullopt;
  }
  options.input = files[0];
  options.output = files[1];
  return options;
}

}  // namespace

int RunConvert(Args args) {
  if (WantsHelp(args)) {
    PrintHelpWithWidth(stdout, kConvertHelp);
    return 0;
  }
  std::string error;
  const std::optional<ConvertOptions> options = ParseConvertArgs(args, error);
  if (!options) {
    std::fprintf(stderr, "lorvane-cli convert: %s\n\n", error.c_str());
    PrintHelpWithWidth(stderr, kConvertHelp);
    return 2;
  }
  // Only the bytes the logo takes are ever touched.
  auto staging = std::make_unique_for_overwrite<uint8_t[]>(kAreaSize);
  Result<size_t> logo = MakeLogoFromFile(
      options->input, std::span<uint8_t>(staging.get(), kAreaSize), options->width.value_or(0));
  if (!logo.ok()) {
    CliFrontEnd front;
    front.ShowMessage(MessageFor(logo.error(), options->input));
    return 1;
  }
  const std::span<const uint8_t> pcx(staging.get(), logo.value());
  WarnWhenWider("convert", options->input, options->width, pcx);
  if (auto failure = WriteFileWhole(options->output, pcx)) {
    std::fprintf(stderr, "lorvane-cli convert: %s\n", failure->c_str());
    return 1;
  }
  return 0;
}

}  // namespace lorvane::cli

// lorvane-cli preview IMAGE OUT.png [--width DOTS]: the logo that IMAGE gives, as a PNG file
// of its dots, and its size.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/cli_front_end.h"
#include "cli/commands.h"
#include "cli/output_file.h"
#include "cli/width_option.h"
#include "imaging/dot_image.h"
#include "imaging/download_image.h"
#include "imaging/logo_file.h"
#include "imaging/png_writer.h"

namespace lorvane::cli {

namespace {

constexpr const char* kPreviewHelp =
    "Usage: lorvane-cli preview IMAGE OUT.png [--width DOTS]\n"
    "\n"
    "Makes the logo that Load Image file makes of IMAGE (a PCX, BMP, JPEG or PNG file) and\n"
    "writes its dots to OUT.png, one pixel a dot, black on white: what the printer prints.\n"
    "Prints its size: \"W x H dots (w.w x h.h mm at 8 dots/mm)\". A file the load would refuse\n"
    "is refused here too: the message goes to standard error, the exit status is 1 and\n"
    "OUT.png is not written.\n";

struct PreviewOptions {
  std::string input, output;
  std::optional<uint32_t> width;
};

std::optional<PreviewOptions> ParsePreviewArgs(Args args, std::string& error) {
  PreviewOptions options;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const OptionTaken width = TakeWidthOption(args, i, options.width, error);
    if (width == OptionTaken::kBad) return std::nullopt;
    if (width == OptionTaken::kYes) continue;
    if (args[i].size() > 1 && args[i][0] == '-') {
      error = "unknown option '" + args[i] + "'";
      return std::nullopt;
    }
    files.push_back(args[i]);
  }
  if (files.size() != 2) {
    error = "give one IMAGE and one OUT.png";
    return std::nullopt;
  }
  options.input = files[0];
  options.output = files[1];
  return options;
}

// The PNG file of the logo's dots, or the message that refuses it.
Result<std::vector<uint8_t>> PreviewFile(std::span<const uint8_t> pcx, DotSize& size) {
  auto dots = RenderLogo(pcx);
  if (const auto* error = std::get_if<std::string>(&dots))
    return ImageError::Reason("its logo cannot be read back (" + *error + ")");
  size = {std::get<DotImage>(dots).width, std::get<DotImage>(dots).height};
  return EncodeDotsPng(std::get<DotImage>(dots));
}

}  // namespace

int RunPreview(Args args) {
  if (WantsHelp(args)) {
    PrintHelpWithWidth(stdout, kPreviewHelp);
    return 0;
  }
  std::string error;
  const std::optional<PreviewOptions> options = ParsePreviewArgs(args, error);
  if (!options) {
    std::fprintf(stderr, "lorvane-cli preview: %s\n\n", error.c_str());
    PrintHelpWithWidth(stderr, kPreviewHelp);
    return 2;
  }
  auto staging = std::make_unique_for_overwrite<uint8_t[]>(kAreaSize);
  Result<size_t> logo = MakeLogoFromFile(
      options->input, std::span<uint8_t>(staging.get(), kAreaSize), options->width.value_or(0));
  const std::span<const uint8_t> pcx(staging.get(), logo.ok() ? logo.value() : 0);
  DotSize size;
  Result<std::vector<uint8_t>> png =
      logo.ok() ? PreviewFile(pcx, size) : Result<std::vector<uint8_t>>(logo.error());
  if (!png.ok()) {
    CliFrontEnd front;
    front.ShowMessage(MessageFor(png.error(), options->input));
    return 1;
  }
  if (auto failure = WriteFileWhole(options->output, png.value())) {
    std::fprintf(stderr, "lorvane-cli preview: %s\n", failure->c_str());
    return 1;
  }
  std::printf("%s\n", DotSizeText(size.width, size.height).c_str());
  WarnWhenWider("preview", options->input, options->width, pcx);
  return 0;
}

}  // namespace lorvane::cli

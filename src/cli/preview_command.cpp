// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// lorvane-cli preview IMAGE OUT.png [--width DOTS]: the logo that IMAGE gives, as a PNG file
// of its dots, and its size.
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/cli_front_end.h"
#include "cli/commands.h"
#include "cli/logo_options.h"
#include "cli/output_file.h"
#include "imaging/dot_image.h"
#include "imaging/png_writer.h"

namespace lorvane::cli {

namespace {

// Printed through PrintHelpWithWidth, which adds the --width text after it.
constexpr const char* kPreviewHelp =
    "Usage: lorvane-cli preview IMAGE OUT.png [--width DOTS]\n"
    "\n"
    "Makes the logo that Load Image file makes of IMAGE (a PCX, BMP, JPEG or PNG file) and\n"
    "writes its dots to OUT.png, one pixel a dot, black on white: what the printer prints.\n"
    "Prints its size: \"W x H dots (w.w x h.h mm at 8 dots/mm)\". A file the load would refuse\n"
    "is refused here too: the message goes to standard error, the exit status is 1 and\n"
    "OUT.png is not written.\n";

// The PNG file of the logo's dots, or why there is none.
Result<std::vector<uint8_t>> PreviewFile(std::span<const uint8_t> pcx, DotSize& size) {
  // The PCX made from the image is read back into dots, so the PNG shows what the logo bytes hold,
  // not the source image; RenderLogo holds either an error text or a DotImage.
  auto dots = RenderLogo(pcx);
  if (const auto* error = std::get_if<std::string>(&dots))
    return ImageError::Reason("its logo cannot be read back (" + *error + ")");
  // `size` is set only on success; on an error the caller's DotSize stays as it was.
  size = {std::get<DotImage>(dots).width, std::get<DotImage>(dots).height};
  return EncodeDotsPng(std::get<DotImage>(dots));
}

}  // namespace

// Steps run in order: help, arguments, output check, logo, PNG, write, size line, warning. The PNG
// is fully built before anything is written, so any earlier failure leaves OUT.png untouched, and
// the size line is printed only after the write succeeds.
int RunPreview(Args args) {
  if (WantsHelp(args)) {
    PrintHelpWithWidth(stdout, kPreviewHelp);
    return 0;
  }
  const Result<ImageAndOutput, std::string> parsed = ParseImageAndOutput(args);
  if (!parsed.ok()) return UsageError("preview", parsed.error(), kPreviewHelp);
  const ImageAndOutput& options = parsed.value();
  // Checked before any image work, so an OUT.png that names IMAGE is refused rather than
  // overwritten.
  if (OutputIsAnInput("preview", options.output, {&options.input, 1})) return 1;
  const std::optional<MadeLogo> logo = MakeLogoOfImage(options.input, options.width);
  if (!logo) return 1;
  DotSize size;
  Result<std::vector<uint8_t>> png = PreviewFile(logo->pcx(), size);
  if (!png.ok()) {
    CliFrontEnd().ShowMessage(MessageFor(png.error(), options.input));
    return 1;
  }
  if (const auto written = WriteFileWhole(options.output, png.value()); !written.ok()) {
    std::fprintf(stderr, "lorvane-cli preview: %s\n", written.error().c_str());
    return 1;
  }
  std::printf("%s\n", DotSizeText(size.width, size.height).c_str());
  // The width warning goes to standard error after the size line and does not change the exit
  // status.
  WarnWhenWider("preview", options.input, options.width, logo->pcx());
  return 0;
}

}  // namespace lorvane::cli

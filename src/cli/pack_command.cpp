// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// lorvane-cli pack [-o IMAGE.bin] [--width DOTS] FILE...: the load command over the files,
// in order, their logos made on as many threads as the machine has cores.
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/cli_front_end.h"
#include "cli/commands.h"
#include "cli/logo_options.h"
#include "cli/output_file.h"
#include "imaging/download_image.h"
#include "imaging/image_error.h"
#include "imaging/load_command.h"

namespace lorvane::cli {

namespace {

// RunPack and UsageError both print this with the --width paragraph appended.
constexpr const char* kPackHelp =
    "Usage: lorvane-cli pack [-o IMAGE.bin] [--width DOTS] FILE...\n"
    "\n"
    "Runs Load Image file over the PCX, BMP, JPEG and PNG files in the order given, as if each\n"
    "were chosen in turn and the last dialog cancelled. The listing goes to standard output,\n"
    "refusals to standard error; a refused file does not stop the others. With -o, the\n"
    "download image (the packed logos, as many bytes as the image length) goes to IMAGE.bin,\n"
    "only when every file was loaded: otherwise IMAGE.bin is left as it was.\n"
    "Exit status 1 when any file was refused.\n";

struct PackOptions {
  std::optional<std::string> imagePath;
  std::vector<std::string> files;
  std::optional<uint32_t> width;
};

// The options, or why the arguments are wrong.
Result<PackOptions, std::string> ParsePackArgs(Args args) {
  PackOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The width option is tried first, so "--width=N" never reaches the unknown-option branch.
    const Result<OptionTaken, std::string> width = TakeWidthOption(args, i, options.width);
    if (!width.ok()) return width.error();
    if (width.value() == OptionTaken::kYes) continue;
    if (a == "-o") {
      // A repeated -o is reported even when its value is also missing. The next argument is taken
      // as the path even if it starts with '-'.
      if (i + 1 >= args.size() || options.imagePath) {
        return std::string(options.imagePath ? "-o is given twice" : "-o needs IMAGE.bin");
      }
      options.imagePath = args[++i];
    } else if (a == "--") {
      // After "--" every argument is a file, even "-o" or "--width".
      options.files.insert(options.files.end(), args.begin() + i + 1, args.end());
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option '" + a + "'";
    } else {
      options.files.push_back(a);
    }
  }
  if (options.files.empty()) return std::string("give one FILE or more");
  return options;
}

}  // namespace

int RunPack(Args args) {
  // Help wins over every other argument, including wrong ones.
  if (WantsHelp(args)) {
    PrintHelpWithWidth(stdout, kPackHelp);
    return 0;
  }
  const Result<PackOptions, std::string> parsed = ParsePackArgs(args);
  if (!parsed.ok()) return UsageError("pack", parsed.error(), kPackHelp);
  const PackOptions& options = parsed.value();
  // The output is checked against the inputs before anything is loaded. A clash exits with status
  // 1, not the wrong-usage 2.
  if (options.imagePath && OutputIsAnInput("pack", *options.imagePath, options.files)) return 1;
  CliFrontEnd front;
  DownloadImage image;
  // The one CliFrontEnd serves as both front-end arguments.
  const LoadResult result =
      LoadImageFileList(image, front, front, PaperOfWidthOption(options.width), options.files);
  // The load may stop before the last file. Files after filesTaken were never gone through; for
  // example, 5 files with filesTaken 3 leave the last 2, each reported as not loaded.
  const std::span<const std::string> left = std::span(options.files).subspan(result.filesTaken);
  for (const std::string& path : left)
    std::fprintf(stderr, "lorvane-cli pack: not loaded: %s\n", PrintableName(path).c_str());
  // Success needs both: no file refused and none left unread.
  const bool allLoaded = result.refused == 0 && left.empty();
  // Without -o the listing and the refusals are the whole output; only the status tells the
  // result.
  if (!options.imagePath) return allLoaded ? 0 : 1;

  // As download sends nothing when a file was refused, an image of fewer logos than asked
  // for is never written: IMAGE.bin stays as it was.
  if (!allLoaded) {
    std::fprintf(stderr, "lorvane-cli pack: %s not written: not every file was loaded\n",
                 PrintableName(*options.imagePath).c_str());
    return 1;
  }
  // Only the first `length` bytes of the staging area are written.
  const std::span<const uint8_t> bytes(image.area.get(), image.length);
  // WriteFileWhole's reason already names the path. On failure IMAGE.bin is left untouched.
  if (const auto written = WriteFileWhole(*options.imagePath, bytes); !written.ok()) {
    std::fprintf(stderr, "lorvane-cli pack: %s\n", written.error().c_str());
    return 1;
  }
  return 0;
}

}  // namespace lorvane::cli

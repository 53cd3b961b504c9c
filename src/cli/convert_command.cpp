// lorvane-cli convert IMAGE OUT.pcx: one image file to the logo the load command makes.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_front_end.h"
#include "cli/commands.h"
#include "cli/output_file.h"
#include "imaging/download_image.h"
#include "imaging/logo_file.h"

namespace lorvane::cli {

namespace {
constexpr const char* kConvertHelp =
    "Usage: lorvane-cli convert IMAGE OUT.pcx\n"
    "\n"
    "Turns one PCX, BMP or JPEG file into the one-bit PCX logo that Load Image file makes\n"
    "of it, and writes it to OUT.pcx. A file the load would refuse is refused here too:\n"
    "the message goes to standard error, the exit status is 1 and OUT.pcx is not written.\n";
}  // namespace

int RunConvert(Args args) {
  if (WantsHelp(args)) {
    std::fputs(kConvertHelp, stdout);
    return 0;
  }
  if (args.size() != 2) {
    std::fputs(kConvertHelp, stderr);
    return 2;
  }
  const std::string& input = args[0];
  const std::string& output = args[1];
  // Only the bytes the logo takes are ever touched.
  auto staging = std::make_unique_for_overwrite<uint8_t[]>(kAreaSize);
  std::vector<std::string> warnings;
  Result<size_t> logo =
      MakeLogoFromFile(input, std::span<uint8_t>(staging.get(), kAreaSize), &warnings);
  CliFrontEnd front;
  for (const std::string& warning : warnings) front.ShowWarning(WarningFor(input, warning));
  if (!logo.ok()) {
    front.ShowMessage(MessageFor(logo.error(), input));
    return 1;
  }
  if (auto failure =
          WriteFileWhole(output, std::span<const uint8_t>(staging.get(), logo.value()))) {
    std::fprintf(stderr, "lorvane-cli convert: %s\n", failure->c_str());
    return 1;
  }
  return 0;
}

}  // namespace lorvane::cli

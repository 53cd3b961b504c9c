// Commands whose subsystems are still being built; each moves to its own file when done.
#include <cstdio>

#include "cli/commands.h"

namespace lorvane::cli {
namespace {
int NotBuiltYet(const char* name) {
  std::fprintf(stderr, "lorvane-cli: '%s' is not built yet\n", name);
  return 1;
}
}  // namespace

int RunDownload(Args) { return NotBuiltYet("download"); }
int RunTestPrint(Args) { return NotBuiltYet("test-print"); }

}  // namespace lorvane::cli

// lorvane-printer-sim: an emulated logo printer on a pseudo-terminal.

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/pty_endpoint.h"
#include "sim/sim_options.h"
#include "sim/sim_session.h"

namespace {

// SIGINT and SIGTERM arrive as input on a descriptor, so the loop ends cleanly.
int SignalDescriptor() {
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGINT);
  sigaddset(&mask, SIGTERM);
  if (sigprocmask(SIG_BLOCK, &mask, nullptr) != 0) return -1;
  return signalfd(-1, &mask, SFD_CLOEXEC);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lorvane::sim;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParsedOptions parsed = ParseSimOptions(args);
  if (!parsed.options) {
    std::fputs(parsed.message.c_str(), parsed.exitStatus == 0 ? stdout : stderr);
    return parsed.exitStatus;
  }
  const SimOptions& options = *parsed.options;

  const int signals = SignalDescriptor();
  if (signals < 0) {
    std::perror("lorvane-printer-sim: signalfd");
    return 1;
  }
  std::error_code made;
  std::filesystem::create_directories(options.outDir, made);
  if (made) {
    std::fprintf(stderr, "lorvane-printer-sim: --out %s: %s\n", options.outDir.c_str(),
                 made.message().c_str());
    return 1;
  }
  PtyEndpoint pty;
  if (pty.fd() < 0) {
    std::fprintf(stderr, "lorvane-printer-sim: %s\n", pty.error().c_str());
    return 1;
  }
  if (HoldsLineFromTheStart(options)) {
    if (const std::string error = pty.HoldWithXoff(); !error.empty()) {
      std::fprintf(stderr, "lorvane-printer-sim: --xoff-after 0: %s\n", error.c_str());
      return 1;
    }
    std::fprintf(stderr, "lorvane-printer-sim: holding the line with XOFF (--xoff-after 0)\n");
  }
  if (!options.linkPath.empty()) {
    if (const std::string error = MakeDeviceLink(options.linkPath, pty.devicePath());
        !error.empty()) {
      std::fprintf(stderr, "lorvane-printer-sim: --link %s: %s\n", options.linkPath.c_str(),
                   error.c_str());
      return 1;
    }
  }
  std::printf("%s\n", pty.devicePath().c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "lorvane-printer-sim: listening on %s as \"%s\"\n", pty.devicePath().c_str(),
               options.modelName.c_str());

  const int status = RunSimSession(options, pty, signals, stderr, stdout);
  if (!options.linkPath.empty()) RemoveDeviceLink(options.linkPath, pty.devicePath());
  close(signals);
  return status;
}

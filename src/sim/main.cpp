// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// lorvane-printer-sim: emulated logo printers on pseudo-terminals, one by default.

#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sim/pty_endpoint.h"
#include "sim/sim_options.h"
#include "sim/sim_session.h"

namespace {

using namespace lorvane::sim;

// SIGINT and SIGTERM arrive as input on a descriptor, so the loop ends cleanly.
int SignalDescriptor() {
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGINT);
  sigaddset(&mask, SIGTERM);
  if (sigprocmask(SIG_BLOCK, &mask, nullptr) != 0) return -1;
  return signalfd(-1, &mask, SFD_CLOEXEC);
}

// One emulated printer: its line, its options (its own print folder) and its names.
struct Printer {
  PtyEndpoint pty;
  SimOptions options;
  std::string logName;  // leads its log lines
  std::string linkPath;
  bool linked = false;
};

// Printer `k` of `count` (from 1): alone, it is named and placed as the options say;
// among several, its name, print folder and link carry its number.
std::unique_ptr<Printer> MakePrinter(const SimOptions& options, uint32_t k) {
  auto printer = std::make_unique<Printer>();
  printer->options = options;
  printer->logName = "lorvane-printer-sim";
  printer->linkPath = options.linkPath;
  if (options.count > 1) {
    const std::string number = std::to_string(k);
    printer->options.outDir = options.outDir + "/printer-" + number;
    printer->logName += "[" + number + "]";
    if (!options.linkPath.empty()) printer->linkPath += "." + number;
  }
  return printer;
}

// Makes the line ready: its print folder, XOFF from the start, the link. False after saying
// why on standard error.
bool Prepare(Printer& p) {
  const char* name = p.logName.c_str();
  std::error_code made;
  std::filesystem::create_directories(p.options.outDir, made);
  if (made) {
    std::fprintf(stderr, "%s: --out %s: %s\n", name, p.options.outDir.c_str(),
                 made.message().c_str());
    return false;
  }
  if (p.pty.fd() < 0) {
    std::fprintf(stderr, "%s: %s\n", name, p.pty.error().c_str());
    return false;
  }
  if (HoldsLineFromTheStart(p.options)) {
    if (const std::string error = p.pty.HoldWithXoff(); !error.empty()) {
      std::fprintf(stderr, "%s: --xoff-after 0: %s\n", name, error.c_str());
      return false;
    }
    std::fprintf(stderr, "%s: holding the line with XOFF (--xoff-after 0)\n", name);
  }
  if (!p.linkPath.empty()) {
    if (const std::string error = MakeDeviceLink(p.linkPath, p.pty.devicePath()); !error.empty()) {
      std::fprintf(stderr, "%s: --link %s: %s\n", name, p.linkPath.c_str(), error.c_str());
      return false;
    }
    p.linked = true;
  }
  return true;
}

// Runs every printer, each on a thread of its own; the exit status is the worst of theirs.
int RunPrinters(std::vector<std::unique_ptr<Printer>>& printers, int signals) {
  std::vector<int> statuses(printers.size(), 0);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < printers.size(); ++i) {
    threads.emplace_back([&, i] {
      Printer& p = *printers[i];
      statuses[i] = RunSimSession(p.options, p.pty, signals, stderr, stdout, p.logName);
    });
  }
  int status = 0;
  for (size_t i = 0; i < threads.size(); ++i) {
    threads[i].join();
    status = std::max(status, statuses[i]);
  }
  return status;
}

void RemoveLinks(const std::vector<std::unique_ptr<Printer>>& printers) {
  for (const auto& p : printers)
    if (p->linked) RemoveDeviceLink(p->linkPath, p->pty.devicePath());
}

}  // namespace

int main(int argc, char** argv) {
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
  std::vector<std::unique_ptr<Printer>> printers;
  for (uint32_t k = 1; k <= options.count; ++k) {
    printers.push_back(MakePrinter(options, k));
    if (!Prepare(*printers.back())) {
      RemoveLinks(printers);
      return 1;
    }
  }
  for (const auto& p : printers) std::printf("%s\n", p->pty.devicePath().c_str());
  std::fflush(stdout);
  for (const auto& p : printers) {
    std::fprintf(stderr, "%s: listening on %s as \"%s\"\n", p->logName.c_str(),
                 p->pty.devicePath().c_str(), options.modelName.c_str());
  }

  const int status = RunPrinters(printers, signals);
  RemoveLinks(printers);
  close(signals);
  return status;
}

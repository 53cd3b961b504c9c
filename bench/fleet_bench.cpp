// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// One command storing the same logos in eight printers at once, beside the same command
// with one printer: 204,800 bytes of logos (10 logos of 5 blocks) to emulated printers that
// take bytes at the pace of a 115200 bit/s line, all of them in one emulator process.
//
// Reported: single_s and fleet_s (the whole command, loading and handshakes included, as a
// user waits for it), ratio = fleet_s / single_s, and cpu_pct_per_printer: the command's
// CPU time (user + system, every thread) over its wall time, per printer, in percent of
// one core. The lines are busy for nearly all of the command's time, so this is what the
// writers cost while they wait on the lines.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_logos.h"
#include "spawned.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kPrinters = 8;
constexpr int kLogos = 10;
constexpr size_t kBlocksPerLogo = 5;


struct CommandCost {
  int status = -1;
  double wallSeconds = 0;
  double cpuSeconds = 0;  // user + system of the command and all its threads
};

// Runs lorvane-cli download with one --device per printer and the files.
CommandCost Download(const std::vector<std::string>& devices,
                     const std::vector<std::string>& files, const fs::path& dir) {
  std::vector<std::string> args{LORVANE_CLI_PATH, "download"};
  for (const std::string& device : devices) args.insert(args.end(), {"--device", device});
  args.insert(args.end(), files.begin(), files.end());
  const Clock::time_point start = Clock::now();
  const pid_t pid = bench::Spawn(args, dir / "cli.out", dir / "cli.err");
  CommandCost cost;
  int raw = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &raw, 0, &usage) != pid) return cost;
  cost.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  cost.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  cost.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return cost;
}

// The emulator with `count` printers; their device paths.
std::vector<std::string> StartPrinters(const fs::path& dir, pid_t& pid) {
  const fs::path out = dir / "sim.out";
  pid = bench::Spawn({LORVANE_SIM_PATH, "--count", std::to_string(kPrinters), "--throttle", "115200",
               "--out", (dir / "prints").string(), "--idle-exit", "600"},
              out, dir / "sim.log");
  std::vector<std::string> devices;
  for (int i = 0; i < 500 && pid > 0 && int(devices.size()) < kPrinters; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    devices.clear();
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) devices.push_back(line);
  }
  return devices;
}

void BM_FleetDownload(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("lorvane-fleet-" + std::to_string(getpid()));
  fs::create_directories(dir);
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  const std::vector<std::string> files = bench::WriteBusyLogoFiles(dir, kLogos, kBlocksPerLogo);
  pid_t sim = -1;
  const std::vector<std::string> devices = StartPrinters(dir, sim);
  if (int(devices.size()) != kPrinters) {
    state.SkipWithError("the emulator did not start its printers");
  } else {
    for (auto _ : state) {
      const CommandCost single = Download({devices.front()}, files, dir);
      const CommandCost fleet = Download(devices, files, dir);
      if (single.status != 0 || fleet.status != 0) {
        state.SkipWithError("a download did not store the logos");
        break;
      }
      state.SetIterationTime(fleet.wallSeconds);
      state.counters["single_s"] = single.wallSeconds;
      state.counters["fleet_s"] = fleet.wallSeconds;
      state.counters["ratio"] = fleet.wallSeconds / single.wallSeconds;
      state.counters["single_cpu_pct"] = 100 * single.cpuSeconds / single.wallSeconds;
      state.counters["cpu_pct_per_printer"] =
          100 * fleet.cpuSeconds / fleet.wallSeconds / kPrinters;
      state.counters["line_floor_s"] = double(kLogos * kBlocksPerLogo * 4096) * 10 / 115200;
    }
  }
  if (sim > 0) {
    ::kill(sim, SIGTERM);
    ::waitpid(sim, nullptr, 0);
  }
  fs::remove_all(dir);
}

BENCHMARK(BM_FleetDownload)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// A download of the whole 4,456,448-byte image (60 logos in 1088 blocks) to the emulated
// printer over a pseudo-terminal, through the logo station and its real response timers:
// unthrottled (what the program itself can push), and with the emulator taking bytes at the
// pace of a 115200 bit/s line, where the line's floor is 10 bits a byte.
//
// Reported per run: handshake_s (Download to the first data write; set by the ticks),
// transfer_s (first data byte to last, as the printer saw them), MB_per_s, and for the
// throttled run line_ratio = transfer_s / (4,456,448 x 10 / 115200 s).

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "bench_logos.h"
#include "spawned.h"
#include "cli/cli_event_loop.h"
#include "imaging/download_image.h"
#include "protocol/download_run.h"
#include "protocol/logo_station.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// 59 logos of 18 blocks and one of 26: all 1088 blocks of the area.
std::vector<std::string> WriteFullImageFiles(const fs::path& dir) {
  std::vector<std::string> paths;
  for (int i = 0; i < lorvane::kMaxLogos; ++i) {
    const auto pcx = bench::BusyPcx(bench::RowsFor(i + 1 < lorvane::kMaxLogos ? 18 : 26), uint32_t(i));
    const fs::path path = dir / ("logo" + std::to_string(i) + ".pcx");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(pcx.data()), std::streamsize(pcx.size()));
    paths.push_back(path.string());
  }
  return paths;
}

// Shows nothing, answers No, and notes when the data writes begin and end.
class BenchFrontEnd : public lorvane::TerminalHost,
                      public lorvane::ProgressDisplay,
                      public lorvane::UserQuestions {
 public:
  void ShowProgramText(std::string_view) override {}
  void SetStatusPaneText(int, std::string_view) override {}
  void OpenProgress() override { firstWrite = Clock::now().time_since_epoch().count(); }
  void SetProgress(int percent, uint64_t, uint64_t) override {
    if (percent == 100) lastWrite = Clock::now().time_since_epoch().count();
  }
  void CloseProgress() override {}
  std::optional<std::string> ChooseImageFile(const std::string&) override {
    if (next >= files.size()) return std::nullopt;
    return files[next++];
  }
  void ShowMessage(const lorvane::UserMessage& m) override {
    std::fprintf(stderr, "download_bench: %s\n", m.text.c_str());
  }
  bool AskYesNo(const lorvane::UserMessage&) override { return false; }

  std::vector<std::string> files;
  size_t next = 0;
  std::atomic<int64_t> firstWrite{0}, lastWrite{0};
};

// The emulator, its log in a file.
class Emulator {
 public:
  Emulator(const fs::path& dir, const std::vector<std::string>& extra) : log_(dir / "sim.log") {
    const fs::path out = dir / "sim.out";
    std::vector<std::string> args{LORVANE_SIM_PATH, "--out", dir.string(), "--idle-exit", "600"};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_ = bench::Spawn(args, out, log_);
    for (int i = 0; i < 200 && device_.empty() && pid_ > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::ifstream in(out);
      std::getline(in, device_);
    }
  }
  ~Emulator() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& device() const { return device_; }

  // The seconds of the `n`-th "data: ... in S s" line of the log (from 1), or -1.
  double TransferSeconds(int n) const {
    std::ifstream in(log_);
    std::string line;
    int seen = 0;
    while (std::getline(in, line)) {
      const size_t at = line.find("bytes in ");
      if (line.find("data: ") == std::string::npos || at == std::string::npos) continue;
      if (++seen == n) return std::stod(line.substr(at + 9));
    }
    return -1;
  }

 private:
  fs::path log_;
  pid_t pid_ = -1;
  std::string device_;
};

void BM_DownloadFullImage(benchmark::State& state, std::vector<std::string> simArgs,
                          uint32_t lineBaud) {
  const fs::path dir = fs::temp_directory_path() / ("lorvane-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  {
    BenchFrontEnd front;
    front.files = WriteFullImageFiles(dir);
    Emulator sim(dir, simArgs);
    lorvane::cli::CliEventLoop loop;
    lorvane::LogoStation station({front, loop, front, front});
    station.run().SetPromptPause(std::chrono::milliseconds(0));
    station.LoadImageFile();
    if (station.image().length != lorvane::kAreaSize || sim.device().empty()) {
      state.SkipWithError("could not load the full image or start the emulator");
      return;
    }
    station.port().SetDeviceOverride(sim.device());
    station.settings().baudRate = 115200;
    station.settings().flowControl = lorvane::kFlowRtsCts;
    station.Connect();
    loop.SetTickHandler([&station](int id) { station.OnTimerTick(id); });

    double handshake = 0, transfer = 0;
    int runs = 0;
    for (auto _ : state) {
      const auto start = Clock::now();
      station.Download();
      loop.RunUntil([&station] { return !station.run().Active(); });
      if (station.run().outcome() != lorvane::RunOutcome::kCompleted) {
        state.SkipWithError("the download did not complete");
        break;
      }
      ++runs;
      // The printer may still be reading the last bytes the port handed over.
      double seconds = sim.TransferSeconds(runs);
      for (int i = 0; i < 3000 && seconds < 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seconds = sim.TransferSeconds(runs);
      }
      if (seconds < 0) {
        state.SkipWithError("the emulator did not report the transfer");
        break;
      }
      state.SetIterationTime(seconds);
      transfer += seconds;
      handshake += std::chrono::duration<double>(
                       Clock::time_point(Clock::duration(front.firstWrite.load())) - start)
                       .count();
    }
    if (runs > 0) {
      state.counters["handshake_s"] = handshake / runs;
      state.counters["transfer_s"] = transfer / runs;
      state.counters["MB_per_s"] = double(lorvane::kAreaSize) * runs / transfer / 1e6;
      if (lineBaud > 0) {
        const double floor = double(lorvane::kAreaSize) * 10 / lineBaud;
        state.counters["line_floor_s"] = floor;
        state.counters["line_ratio"] = transfer / runs / floor;
      }
    }
  }
  fs::remove_all(dir);
}

BENCHMARK_CAPTURE(BM_DownloadFullImage, unthrottled, std::vector<std::string>{}, 0)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DownloadFullImage, throttled_115200,
                  std::vector<std::string>{"--throttle", "115200"}, 115200)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// Loading sixty photographs of 3000 x 1864 pixels (bench_photos.h):
//   BM_PackAreaFills     lorvane-cli pack of the sixty at their own size: a few fill the
//                        area and the rest are refused for room, as a user who forgot --width
//                        meets it. pack_s is the command's wall time. LORVANE_BENCH_CLI names
//                        another lorvane-cli to time the same way (an older build, to compare).
//   BM_LoadFitted        the load of the sixty fitted to 58 mm paper (384 dots), in this
//                        process: one file after another on one thread (one_thread_s), and
//                        at once on the worker threads (parallel_s); ratio = parallel / one.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench_photos.h"
#include "imaging/load_command.h"
#include "imaging/logo_loader.h"
#include "spawned.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kPhotos = 60;

// The photographs, written once for every benchmark here.
const std::vector<std::string>& Photos() {
  static const fs::path dir =
      fs::temp_directory_path() / ("lorvane-load-" + std::to_string(getpid()));
  static const std::vector<std::string> photos = [] {
    fs::create_directories(dir);
    std::atexit([] { fs::remove_all(dir); });
    return bench::WritePhotos(dir, kPhotos);
  }();
  return photos;
}

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds `pack` took over the photos; nothing when it did not run to its end.
std::optional<double> TimePack(const std::string& cli) {
  const fs::path dir = fs::path(Photos().front()).parent_path();
  std::vector<std::string> args{cli, "pack"};
  args.insert(args.end(), Photos().begin(), Photos().end());
  const Clock::time_point start = Clock::now();
  const pid_t pid = bench::Spawn(args, dir / "pack.out", dir / "pack.err");
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return std::nullopt;
  return Since(start);
}

void BM_PackAreaFills(benchmark::State& state) {
  if (Photos().size() != size_t(kPhotos)) return state.SkipWithError("no photographs");
  const char* other = std::getenv("LORVANE_BENCH_CLI");
  const std::string cli = other != nullptr ? other : LORVANE_CLI_PATH;
  for (auto _ : state) {
    const std::optional<double> seconds = TimePack(cli);
    if (!seconds) return state.SkipWithError("lorvane-cli pack did not end");
    state.SetIterationTime(*seconds);
    state.counters["pack_s"] = *seconds;
  }
  state.SetLabel(cli);
}

// Messages and the listing go nowhere: only the work is timed.
class Quiet : public lorvane::TerminalHost, public lorvane::UserQuestions {
 public:
  explicit Quiet(std::vector<std::string> files = {}) : files_(std::move(files)) {}
  void ShowProgramText(std::string_view) override {}
  void SetStatusPaneText(int, std::string_view) override {}
  std::optional<std::string> ChooseImageFile(const std::string&) override {
    if (next_ >= files_.size()) return std::nullopt;
    return files_[next_++];
  }
  void ShowMessage(const lorvane::UserMessage&) override {}
  bool AskYesNo(const lorvane::UserMessage&) override { return false; }

 private:
  std::vector<std::string> files_;
  size_t next_ = 0;
};

void BM_LoadFitted(benchmark::State& state) {
  if (Photos().size() != size_t(kPhotos)) return state.SkipWithError("no photographs");
  const lorvane::PaperSettings paper{384, true};
  for (auto _ : state) {
    lorvane::DownloadImage image;
    Quiet oneByOne(Photos());
    Clock::time_point start = Clock::now();
    const lorvane::LoadResult sequential =
        lorvane::LoadImageFiles(image, oneByOne, oneByOne, paper);
    const double oneThread = Since(start);
    Quiet atOnce;
    start = Clock::now();
    const lorvane::LoadResult parallel =
        lorvane::LoadImageFileList(image, atOnce, atOnce, paper, Photos());
    const double parallelSeconds = Since(start);
    if (sequential.accepted != kPhotos || parallel.accepted != kPhotos)
      return state.SkipWithError("not every photograph was loaded");
    state.SetIterationTime(parallelSeconds);
    state.counters["one_thread_s"] = oneThread;
    state.counters["parallel_s"] = parallelSeconds;
    state.counters["ratio"] = parallelSeconds / oneThread;
    state.counters["threads"] = lorvane::LogoLoader::MachineThreads();
  }
}

BENCHMARK(BM_PackAreaFills)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_LoadFitted)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

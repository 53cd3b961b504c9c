// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The window loading sixty photographs of 3000 x 1864 pixels dropped on it, with the Logos
// panel shown and the pictures fitted to 58 mm paper (384 dots), on the offscreen platform:
//   longest_gap_ms  the longest the window's event loop went without turning while the load
//                   ran, seen by a timer due every 5 ms (so 5 ms at the least)
//   idle_gap_ms     the same over the 3 s before the drop, with nothing to load: what the
//                   machine itself costs the loop (on a shared machine, not nothing)
//   longest_busy_ms the most processor time the window's thread spent between two turns of
//                   the timer while the load ran: the gap the load itself makes, on any
//                   machine, however busy with other work
//   load_s          from the drop until all sixty are listed in the panel
//   one_thread_s    the same files loaded one after another on one thread
//   ratio           load_s / one_thread_s
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMimeData>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/application.h"
#include "app/gui_front_end.h"
#include "app/logo_list.h"
#include "app/logo_station_control.h"
#include "app/logos_panel.h"
#include "app/main_window.h"
#include "app/terminal_view.h"
#include "bench_photos.h"
#include "config/paper_settings.h"
#include "imaging/load_command.h"

namespace {

using namespace lorvane;
using namespace lorvane::app;
namespace fs = std::filesystem;

constexpr int kPhotos = 60;
constexpr PaperSettings kPaper{384, true};

// Messages and the listing go nowhere: only the work is timed.
class Quiet : public TerminalHost, public UserQuestions {
 public:
  explicit Quiet(std::vector<std::string> files) : files_(std::move(files)) {}
  void ShowProgramText(std::string_view) override {}
  void SetStatusPaneText(int, std::string_view) override {}
  std::optional<std::string> ChooseImageFile(const std::string&) override {
    if (next_ >= files_.size()) return std::nullopt;
    return files_[next_++];
  }
  void ShowMessage(const UserMessage&) override {}
  bool AskYesNo(const UserMessage&) override { return false; }

 private:
  std::vector<std::string> files_;
  size_t next_ = 0;
};

double OneThreadLoad(const std::vector<std::string>& photos) {
  DownloadImage image;
  Quiet quiet(photos);
  const auto start = std::chrono::steady_clock::now();
  LoadImageFiles(image, quiet, quiet, kPaper);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Drops `photos` on the log as a file manager would: the drag enters, then drops.
void DropOn(QWidget* widget, const std::vector<std::string>& photos) {
  QMimeData mime;
  QList<QUrl> urls;
  for (const std::string& p : photos) urls.append(QUrl::fromLocalFile(QString::fromStdString(p)));
  mime.setUrls(urls);
  QDragEnterEvent enter({5, 5}, Qt::CopyAction, &mime, Qt::LeftButton, {});
  QCoreApplication::sendEvent(widget, &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
  QCoreApplication::sendEvent(widget, &drop);
}

// Processor time this thread has used, in milliseconds.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct WindowLoad {
  double seconds = 0;
  double longestGapMs = 0;
  double idleGapMs = 0;
  double longestBusyMs = 0;
  int listed = 0;
};

WindowLoad LoadInTheWindow(const std::vector<std::string>& photos) {
  Application window(Language::English, [](WindowServices s) {
    DialogHooks& hooks = dynamic_cast<GuiFrontEnd&>(s.questions).hooks();
    hooks.askNewConnection = [](NewConnectionForm&) { return false; };
    hooks.showMessage = [](const UserMessage&) {};
    return MakeLogoStationControl(std::move(s));
  });
  WindowLoad result;
  if (!window.InitInstance()) return result;
  window.frame().action(CommandId::ToggleLogosPanel)->setChecked(true);
  QTreeWidget* list = window.logosPanel().list();
  StationControl* station = window.view().station();

  QEventLoop loop;
  QElapsedTimer clock, sinceTick;
  double cpuAtTick = ThreadCpuMs();
  bool dropped = false;
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    double& longest = dropped ? result.longestGapMs : result.idleGapMs;
    longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
    sinceTick.restart();
    const double cpu = ThreadCpuMs();
    if (dropped) result.longestBusyMs = std::max(result.longestBusyMs, cpu - cpuAtTick);
    cpuAtTick = cpu;
    if (dropped && !station->loading() && list->topLevelItemCount() == int(photos.size()))
      loop.quit();
  });
  // The drop runs from the loop, so its own time counts as a gap like any other.
  QTimer::singleShot(std::chrono::seconds(3), [&] {
    dropped = true;
    clock.start();
    DropOn(window.view().viewport(), photos);
  });
  QTimer::singleShot(std::chrono::minutes(10), &loop, &QEventLoop::quit);
  sinceTick.start();
  probe.start(5);
  loop.exec();
  result.seconds = clock.nsecsElapsed() / 1e9;
  result.listed = list->topLevelItemCount();
  return result;
}

void BM_WindowLoadsSixtyPhotos(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("lorvane-window-" + std::to_string(getpid()));
  fs::create_directories(dir);
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  SavePaperSettings(kPaper);  // the window's panel: 58 mm, Fit on
  const std::vector<std::string> photos = bench::WritePhotos(dir, kPhotos);
  for (auto _ : state) {
    if (photos.size() != size_t(kPhotos)) {
      state.SkipWithError("no photographs");
      break;
    }
    const double oneThread = OneThreadLoad(photos);
    const WindowLoad load = LoadInTheWindow(photos);
    if (load.listed != kPhotos) {
      state.SkipWithError("the window did not list every photograph");
      break;
    }
    state.SetIterationTime(load.seconds);
    state.counters["load_s"] = load.seconds;
    state.counters["one_thread_s"] = oneThread;
    state.counters["ratio"] = load.seconds / oneThread;
    state.counters["longest_gap_ms"] = load.longestGapMs;
    state.counters["idle_gap_ms"] = load.idleGapMs;
    state.counters["longest_busy_ms"] = load.longestBusyMs;
  }
  fs::remove_all(dir);
}

BENCHMARK(BM_WindowLoadsSixtyPhotos)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The Logos panel of the real window (offscreen) over the real station, holding 60 logos
// 576 dots wide that fill the download area: the user-interface thread's time for one
// Move Down (the station packs and lists again, the panel follows, the window repaints),
// for a removal and its Undo together, and for one step of the paper width. Reported as the
// thread's CPU time per operation; the wall time is beside it.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/commands.h"
#include "app/gui_front_end.h"
#include "app/logo_list.h"
#include "app/logo_station_control.h"
#include "app/logos_panel.h"
#include "app/main_window.h"
#include "app/terminal_view.h"
#include "bench_logos.h"
#include "config/paper_settings.h"
#include "window_bench.h"

namespace {

using namespace lorvane;
using namespace lorvane::app;

constexpr int kLogos = 60;
constexpr size_t kBlocksPerLogo = 18;  // 60 x 18 of the area's 1088 blocks


// Lets the window take every posted text and repaint what changed.
void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The window with its panel shown and the 60 logos loaded, the port left closed.
struct Window {
  Window() {
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qunsetenv("LORVANE_SERIALCOMM");
    SaveLogosPanelState({true, LogosPanelState::kRight});
    app = std::make_unique<Application>(Language::English, [](WindowServices s) {
      DialogHooks& hooks = dynamic_cast<GuiFrontEnd&>(s.questions).hooks();
      hooks.askNewConnection = [](NewConnectionForm&) { return false; };
      return MakeLogoStationControl(s);
    });
    app->InitInstance();
    const auto files = bench::WriteBusyLogoFiles(home.path().toStdString(), kLogos, kBlocksPerLogo);
    StationControl& station = *app->view().station();
    station.LoadFiles(files);
    // The files become logos on worker threads; the window takes them as they are ready.
    while (station.loading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    app->UpdateCommandStates();
    Settle();
  }
  ~Window() { app.reset(); }

  LogosPanel& panel() const { return app->logosPanel(); }
  int rows() const { return panel().list()->topLevelItemCount(); }
  void Select(int row) const {
    panel().list()->setCurrentItem(panel().list()->topLevelItem(row));
  }

  QTemporaryDir home;
  std::unique_ptr<Application> app;
};

// Made at the first benchmark, closed after the last.
Window& TheWindow() {
  static std::unique_ptr<Window> window;
  if (!window) {
    window = std::make_unique<Window>();
    bench::BeforeTheApplicationEnds([] { window.reset(); });
  }
  return *window;
}

void BM_MoveRowDown(benchmark::State& state) {
  Window& w = TheWindow();
  if (w.rows() != kLogos) {
    state.SkipWithError("the 60 logos did not load");
    return;
  }
  int row = 0;
  for (auto _ : state) {
    w.Select(row);
    w.panel().downButton()->click();
    w.app->UpdateCommandStates();
    Settle();
    row = (row + 1) % (kLogos - 1);
  }
}
BENCHMARK(BM_MoveRowDown)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_RemoveThenUndo(benchmark::State& state) {
  Window& w = TheWindow();
  for (auto _ : state) {
    w.Select(kLogos / 2);
    w.panel().removeButton()->click();
    w.app->UpdateCommandStates();
    Settle();
    w.app->OnEditUndo();
    Settle();
  }
  if (w.rows() != kLogos) state.SkipWithError("Undo did not bring the logo back");
}
BENCHMARK(BM_RemoveThenUndo)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PaperWidthStep(benchmark::State& state) {
  Window& w = TheWindow();
  QComboBox* paper = w.panel().paperList();
  int choice = 0;
  for (auto _ : state) {
    choice = choice == 1 ? 2 : 1;  // 58 mm and 80 mm in turn
    paper->setCurrentIndex(choice);
    w.app->UpdateCommandStates();
    Settle();
  }
  paper->setCurrentIndex(0);
  w.app->UpdateCommandStates();
}
BENCHMARK(BM_PaperWidthStep)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

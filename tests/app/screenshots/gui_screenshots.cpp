// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// lorvane-gui-screenshots: the main window after a download to the emulated printer, saved
// as a PNG file, in English or Japanese; with "logos", the Logos panel is open from the
// start (as the settings file keeps it), the window at the size it opens with, a paper width
// set and a logo wider than the paper among the samples. Run under a display (Xvfb) by
// take_screenshots.sh.
//   lorvane-gui-screenshots OUT.png en|ja [logos]
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/emulated_printer.h"
#include "app/gui_front_end.h"
#include "app/language.h"
#include "app/logo_list.h"
#include "app/logo_station_control.h"
#include "app/logos_panel.h"
#include "app/main_window.h"
#include "app/status_panes.h"
#include "app/terminal_view.h"
#include "config/paper_settings.h"
#include "support/emulator_road.h"

using namespace lorvane;
using namespace lorvane::app;
using lorvane::app::testing::ScriptEmulatorRoad;

namespace {

// Runs the event loop until `done` or `seconds` pass.
bool WaitFor(const std::function<bool()>& done, int seconds) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > seconds * 1000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
  return true;
}

int Fail(const char* what) {
  std::fprintf(stderr, "lorvane-gui-screenshots: %s\n", what);
  return 1;
}

}  // namespace

// A picture three times as wide as the samples, drawn from one of them: wider than 58 mm
// paper.
std::string WideSample(const QTemporaryDir& dir) {
  const QImage sample(QStringLiteral(LORVANE_SAMPLES_DIR "/mark-alpha.png"));
  const QString path = dir.filePath(QStringLiteral("banner-wide.png"));
  sample.scaled(sample.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(path);
  return path.toStdString();
}

// The files the image dialog hands out in turn, then Cancel.
void ChooseInTurn(DialogHooks& hooks, std::vector<std::string> files) {
  hooks.chooseImageFile = [files](const std::string&) mutable -> std::optional<std::string> {
    if (files.empty()) return std::nullopt;
    std::string next = files.front();
    files.erase(files.begin());
    return next;
  };
}

int main(int argc, char* argv[]) {
  QApplication qapp(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  const bool logos = args.size() == 4 && args[3] == "logos";
  if ((args.size() != 3 && !logos) || (args[2] != "en" && args[2] != "ja"))
    return Fail("usage: OUT.png en|ja [logos]");
  const Language language = args[2] == "ja" ? Language::Japanese : Language::English;
  InstallTranslations(qapp, language);

  // A settings folder of its own, so the user's settings play no part.
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  qunsetenv("LORVANE_SERIALCOMM");
  EmulatedPrinter printer;
  QString error;
  if (!printer.Start(QStringLiteral(LORVANE_SIM_PATH), home.filePath("prints"), &error)) {
    return Fail(qPrintable(error));
  }
  printer.PutFirstInPortList();
  if (logos) SaveLogosPanelState({true, LogosPanelState::kRight});  // open at the first start

  bool answered = false;
  const std::string samples = LORVANE_SAMPLES_DIR;
  const std::vector<std::string> panelFiles{samples + "/mark-alpha.png", WideSample(home),
                                            samples + "/mark-photo.jpg",
                                            samples + "/mark-1bit.pcx"};
  auto app = std::make_unique<Application>(language, [&](WindowServices s) {
    DialogHooks& hooks = dynamic_cast<GuiFrontEnd&>(s.questions).hooks();
    ScriptEmulatorRoad(hooks, {"mark-1bit.pcx", "mark-8bit.bmp", "mark-photo.jpg"});
    if (logos) ChooseInTurn(hooks, panelFiles);
    hooks.askYesNo = [&](const UserMessage&) { return answered = true; };
    return MakeLogoStationControl(s);
  });
  if (!app->InitInstance()) return Fail("the window did not start");
  MainWindow& frame = app->frame();
  frame.move(40, 40);
  if (logos) app->logosPanel().paperList()->setCurrentIndex(1);  // 58 mm, 384 dots
  app->UpdateCommandStates();
  frame.action(CommandId::LoadImage)->trigger();
  // The pictures become logos off the window's thread; the download waits for them.
  if (!WaitFor([&] { return !app->view().station()->loading(); }, 60))
    return Fail("the load did not finish");
  app->UpdateCommandStates();
  frame.action(CommandId::Download)->trigger();
  const qsizetype logoCount = logos ? qsizetype(panelFiles.size()) : 3;
  if (!WaitFor([&] { return answered && printer.printed().size() >= logoCount; }, 60)) {
    return Fail("the download did not finish");
  }
  if (logos) app->logosPanel().list()->setCurrentItem(app->logosPanel().list()->topLevelItem(0));
  WaitFor([] { return false; }, 1);  // let the last texts and the enabling settle
  app->UpdateCommandStates();
  if (!frame.grab().save(args[1], "PNG")) return Fail("cannot write the picture");
  std::printf("%s\n", qPrintable(args[1]));
  app.reset();
  return 0;
}

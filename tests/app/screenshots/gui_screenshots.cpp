// lorvane-gui-screenshots: the main window after a download to the emulated printer, saved
// as a PNG file, in English or Japanese. Run under a display (Xvfb) by take_screenshots.sh.
//   lorvane-gui-screenshots OUT.png en|ja
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>

#include "app/application.h"
#include "app/emulated_printer.h"
#include "app/gui_front_end.h"
#include "app/language.h"
#include "app/logo_station_control.h"
#include "app/main_frame.h"
#include "app/status_panes.h"
#include "app/terminal_view.h"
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

int main(int argc, char* argv[]) {
  QApplication qapp(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 3 || (args[2] != "en" && args[2] != "ja")) return Fail("usage: OUT.png en|ja");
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

  bool answered = false;
  auto app = std::make_unique<Application>(language, [&](WindowServices s) {
    DialogHooks& hooks = dynamic_cast<GuiFrontEnd&>(s.questions).hooks();
    ScriptEmulatorRoad(hooks, {"mark-1bit.pcx", "mark-8bit.bmp", "mark-photo.jpg"});
    hooks.askYesNo = [&](const UserMessage&) { return answered = true; };
    return MakeLogoStationControl(s);
  });
  if (!app->InitInstance()) return Fail("the window did not start");
  CMainFrame& frame = app->frame();
  frame.move(40, 40);
  app->UpdateCommandStates();
  frame.action(CommandId::LoadImage)->trigger();
  app->UpdateCommandStates();
  frame.action(CommandId::Download)->trigger();
  if (!WaitFor([&] { return answered && printer.printed().size() >= 3; }, 60)) {
    return Fail("the download did not finish");
  }
  WaitFor([] { return false; }, 1);  // let the last texts and the enabling settle
  app->UpdateCommandStates();
  if (!frame.grab().save(args[1], "PNG")) return Fail("cannot write the picture");
  std::printf("%s\n", qPrintable(args[1]));
  app.reset();
  return 0;
}

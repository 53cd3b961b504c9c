// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The whole road in the window against the emulated printer: the emulator started beside
// the window and first in the port list, connect, load the sample logos, download, answer
// the print prompt, test-print one logo; and the emulator stopped at the end.
#include <QAction>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "app/application.h"
#include "app/emulated_printer.h"
#include "app/gui_front_end.h"
#include "app/logo_station_control.h"
#include "app/main_window.h"
#include "app/status_panes.h"
#include "app/terminal_view.h"
#include "config/port_list.h"
#include "support/config_home.h"
#include "support/emulator_road.h"

using namespace lorvane;
using namespace lorvane::app;
using namespace lorvane::app::testing;
using namespace lorvane::testing_support;

// initTestCase finds the simulator once. Each later test starts its own EmulatedPrinter writing
// into a temporary folder, most of them under a scoped configuration home.
class EmulatedPrinterTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void emulatorComesFirstInThePortList();
  void wholeRoadByTheWindow();
  void emulatorStopsWithItsOwner();

 private:
  // The canonical path of the simulator program, set by initTestCase.
  QString simulator_;
};

void EmulatedPrinterTest::initTestCase() {
#ifdef LORVANE_SIM_PATH
  // Given only the folder of the build-time path, FindSimulator must find that same file and
  // return its canonical path.
  simulator_ = EmulatedPrinter::FindSimulator(QFileInfo(QStringLiteral(LORVANE_SIM_PATH)).path());
  QCOMPARE(simulator_, QFileInfo(QStringLiteral(LORVANE_SIM_PATH)).canonicalFilePath());
#else
  // Skipping in initTestCase skips every test of the class.
  QSKIP("built without lorvane-printer-sim");
#endif
}

void EmulatedPrinterTest::emulatorComesFirstInThePortList() {
  ScopedConfigHome home;
  // The environment maps COM names to paths that are not real ports. Once PutFirstInPortList runs,
  // the emulator's pseudo-terminal must sort first as "COM1" followed by two spaces and its device
  // path, and port 1 must resolve to that path.
  qputenv("LORVANE_SERIALCOMM", "COM1=/dev/null-not-a-port;COM9=/dev/also-not");
  QTemporaryDir out;
  EmulatedPrinter printer;
  QString error;
  QVERIFY2(printer.Start(simulator_, out.path(), &error), qPrintable(error));
  QVERIFY(printer.devicePath().startsWith(QStringLiteral("/dev/pts/")));
  printer.PutFirstInPortList();
  const std::vector<std::string> items = SortedItemTexts(EnumerateComPorts());
  QVERIFY(!items.empty());
  QCOMPARE(QString::fromStdString(items.front()), QStringLiteral("COM1  ") + printer.devicePath());
  QCOMPARE(QString::fromStdString(DevicePathOfPort(1).value_or("")), printer.devicePath());
}

void EmulatedPrinterTest::wholeRoadByTheWindow() {
  ScopedConfigHome home;
  QTemporaryDir out;
  EmulatedPrinter printer;
  QString error;
  QVERIFY2(printer.Start(simulator_, out.path(), &error), qPrintable(error));
  printer.PutFirstInPortList();

  // The hook lambdas below write these, so the test can check afterwards when and on which thread
  // the prompt came.
  QThread* promptThread = nullptr;
  int prompts = 0;
  bool progressShownBeforePrompt = false;
  std::unique_ptr<Application> app;
  // The window's own dialogs stand aside for scripted answers; everything else is real.
  auto script = [&](GuiFrontEnd& front) {
    DialogHooks& hooks = front.hooks();
    ScriptEmulatorRoad(hooks, {"mark-1bit.pcx", "mark-24bit.bmp", "mark-photo.jpg"});
    hooks.askYesNo = [&](const UserMessage&) {
      promptThread = QThread::currentThread();
      progressShownBeforePrompt = front.progressDialog() && front.progressDialog()->isVisible();
      ++prompts;
      return true;
    };
    // Logo number 2 makes the emulator print a file whose name contains "logo-02".
    hooks.askLogoNumber = [] { return std::optional<int>(2); };
  };
  app = std::make_unique<Application>(Language::English, [&](WindowServices s) {
    script(dynamic_cast<GuiFrontEnd&>(s.questions));
    return MakeLogoStationControl(s);
  });
  QVERIFY(app->InitInstance());
  MainWindow& frame = app->frame();
  auto log = [&] { return app->view().LogBytes(); };
  // The command states come back as 0 or 1 in this order: Connect, Disconnect, LoadImage,
  // Download, SerialSetting, LogoTestPrint. UpdateCommandStates runs first so each action reflects
  // the current state.
  auto enabled = [&] {
    app->UpdateCommandStates();
    QList<int> flags;
    for (CommandId id : {CommandId::Connect, CommandId::Disconnect, CommandId::LoadImage,
                         CommandId::Download, CommandId::SerialSetting, CommandId::LogoTestPrint}) {
      flags.append(frame.action(id)->isEnabled() ? 1 : 0);
    }
    return flags;
  };
  // Start-up connects by itself to COM1 at 115200, 8 data bits, parity 0, flow 0. Logo test print
  // stays disabled until a download has finished.
  QTRY_VERIFY(log().find("Connection success COM1,115200,8,0,0") != std::string::npos);
  QCOMPARE(enabled(), (QList<int>{0, 1, 1, 1, 1, 0}));

  frame.action(CommandId::LoadImage)->trigger();
  QTRY_VERIFY(log().find("Check Sum :") != std::string::npos);
  QVERIFY(log().find("mark-photo.jpg") != std::string::npos);

  // Index 3 is Download.
  QVERIFY(enabled()[3] == 1);
  frame.action(CommandId::Download)->trigger();
  // While the download runs, only Disconnect is enabled.
  QCOMPARE(enabled(), (QList<int>{0, 1, 0, 0, 0, 0}));
  // The download may take up to a minute.
  QTRY_VERIFY_WITH_TIMEOUT(prompts == 1, 60000);
  QCOMPARE(promptThread, QThread::currentThread());  // asked on the window's thread
  QVERIFY(progressShownBeforePrompt);
  const std::string text = log();
  QVERIFY(text.find("***Model Name : QN-T350_***") != std::string::npos);
  QVERIFY(text.find("Download Start >>>>>>") != std::string::npos);
  QVERIFY(text.find("<<<<<<    Download End") != std::string::npos);
  QTRY_COMPARE(frame.panes().paneText(0), QStringLiteral("Connection success"));
  QTRY_COMPARE(enabled(), (QList<int>{0, 1, 1, 1, 1, 1}));
  // Yes asked for every stored logo; the emulator prints the three.
  QTRY_COMPARE_WITH_TIMEOUT(printer.printed().size(), qsizetype(3), 20000);
  QTRY_VERIFY(app->view().frontEnd().progressDialog() == nullptr);

  frame.action(CommandId::LogoTestPrint)->trigger();
  QTRY_COMPARE_WITH_TIMEOUT(printer.printed().size(), qsizetype(4), 20000);
  QVERIFY(printer.printed().last().contains(QStringLiteral("logo-02")));
  QVERIFY(QFileInfo::exists(printer.printed().last()));

  app.reset();  // the window goes first: it closes the line and joins its threads
}

void EmulatedPrinterTest::emulatorStopsWithItsOwner() {
  QTemporaryDir out;
  QString device;
  {
    EmulatedPrinter printer;
    QString error;
    QVERIFY2(printer.Start(simulator_, out.path(), &error), qPrintable(error));
    device = printer.devicePath();
    QVERIFY(QFileInfo::exists(device));
  }
  // QTRY polls, so the device node may disappear some time after the destructor returns.
  QTRY_VERIFY(!QFileInfo::exists(device));  // its pseudo-terminal went with it
  // A program that is not there does not start, and says why.
  EmulatedPrinter missing;
  QString error;
  // Start returns false and fills the error text when the program cannot be run.
  QVERIFY(!missing.Start(out.filePath(QStringLiteral("no-such-program")), out.path(), &error));
  QVERIFY(!error.isEmpty());
}

QTEST_MAIN(EmulatedPrinterTest)
#include "emulated_printer_test.moc"

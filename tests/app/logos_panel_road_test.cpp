// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The Logos panel over the real station, down to the emulated printer: logos removed with the
// button, dragged to another place and moved with the keys, and image files dropped on the
// log, each time packed and listed again as a load of the same files in the new order; the
// download then stores exactly that image (the printer checks its checksum) and prints each
// logo as its preview shows it. Logo Test Print follows the load rule for the new count.
#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <variant>

#include "app/application.h"
#include "app/emulated_printer.h"
#include "app/gui_front_end.h"
#include "app/logo_list.h"
#include "app/logo_station_control.h"
#include "app/logos_panel.h"
#include "app/main_window.h"
#include "app/terminal_view.h"
#include "imaging/dot_image.h"
#include "imaging/load_command.h"
#include "imaging/png_writer.h"
#include "support/config_home.h"
#include "support/drops.h"
#include "support/emulator_road.h"
#include "support/image_fixtures.h"
#include "support/load_fixtures.h"
#include "support/protocol_fakes.h"
#include "support/tree_columns.h"

using namespace lorvane;
using namespace lorvane::app;
using namespace lorvane::app::testing;
using namespace lorvane::testing_support;

namespace {

// What a load of `files` in this order lists: from the first dashes to the checksum line.
std::string ListingOf(const std::vector<std::string>& files) {
  return LoadOneAfterAnother(files).log;
}

// The PNG file the preview makes of `file`: what the printer must print for it.
Bytes PreviewOf(const std::string& file) {
  const auto dots = RenderLogo(LogoOfFile(file));
  if (!std::holds_alternative<DotImage>(dots)) return {};
  const Result<std::vector<uint8_t>> png = EncodeDotsPng(std::get<DotImage>(dots));
  return png.ok() ? png.value() : Bytes{};
}

// The window against the emulated printer, connected, with the panel shown.
struct Road {
  Road() {
    QString error;
    started = printer.Start(QStringLiteral(LORVANE_SIM_PATH), out.path(), &error);
    if (!started) qWarning("the emulated printer did not start: %s", qPrintable(error));
    printer.PutFirstInPortList();
    app = std::make_unique<Application>(Language::English, [this](WindowServices s) {
      DialogHooks& hooks = dynamic_cast<GuiFrontEnd&>(s.questions).hooks();
      ScriptEmulatorRoad(hooks,
                         {"mark-1bit.pcx", "mark-24bit.bmp", "mark-photo.jpg", "mark-alpha.png"});
      hooks.askYesNo = [this](const UserMessage&) { return ++prompts, true; };
      return MakeLogoStationControl(s);
    });
    started = started && app->InitInstance();
    frame().action(CommandId::ToggleLogosPanel)->setChecked(true);
  }
  ~Road() { app.reset(); }  // the window goes first: it closes the line and joins its threads

  MainWindow& frame() const { return app->frame(); }
  LogosPanel& panel() const { return app->logosPanel(); }
  std::string log() const { return app->view().LogBytes(); }
  void Trigger(CommandId id) {
    app->UpdateCommandStates();
    frame().action(id)->trigger();
    app->UpdateCommandStates();
  }
  bool TestPrintEnabled() {
    app->UpdateCommandStates();
    return frame().action(CommandId::LogoTestPrint)->isEnabled();
  }
  void Select(int row) {
    panel().list()->setCurrentItem(panel().list()->topLevelItem(row));
    app->UpdateCommandStates();
  }
  QStringList Names() const { return ColumnTexts(*panel().list(), LogoList::kName); }
  // The log from the last listing's first line on.
  std::string LastListing() const { return testing_support::LastListing(log()); }
  // Downloads, answers Yes, and waits until the printer has printed every logo.
  bool DownloadAndPrint(int logos) {
    const int printedBefore = int(printer.printed().size());
    Trigger(CommandId::Download);
    return QTest::qWaitFor([&] { return int(printer.printed().size()) == printedBefore + logos; },
                           60000);
  }

  ScopedConfigHome home;
  QTemporaryDir out;
  EmulatedPrinter printer;
  std::unique_ptr<Application> app;
  bool started = false;
  int prompts = 0;
};

}  // namespace

class LogosPanelRoadTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void removedAndReorderedLogosAreWhatThePrinterStores();
  void droppedFilesAreWhatThePrinterStores();
};

void LogosPanelRoadTest::initTestCase() {
#ifndef LORVANE_SIM_PATH
  QSKIP("built without lorvane-printer-sim");
#endif
}

void LogosPanelRoadTest::removedAndReorderedLogosAreWhatThePrinterStores() {
  Road r;
  QVERIFY(r.started);
  QTRY_VERIFY(r.log().find("Connection success COM1") != std::string::npos);
  r.Trigger(CommandId::LoadImage);
  QTRY_COMPARE(r.Names(), (QStringList{"mark-1bit.pcx", "mark-24bit.bmp", "mark-photo.jpg",
                                       "mark-alpha.png"}));

  r.Select(1);
  QTest::mouseClick(r.panel().removeButton(), Qt::LeftButton);
  QCOMPARE(r.Names(), (QStringList{"mark-1bit.pcx", "mark-photo.jpg", "mark-alpha.png"}));
  QTRY_COMPARE(r.LastListing(),
               ListingOf({SamplePath("mark-1bit.pcx"), SamplePath("mark-photo.jpg"),
                          SamplePath("mark-alpha.png")}));

  LogoList* list = r.panel().list();
  DropOn(list->viewport(), LogoList::RowDragData(2),
         list->visualItemRect(list->topLevelItem(0)).center());
  QCOMPARE(r.Names(), (QStringList{"mark-alpha.png", "mark-1bit.pcx", "mark-photo.jpg"}));

  r.Select(2);
  QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
  const std::vector<std::string> order{SamplePath("mark-alpha.png"), SamplePath("mark-photo.jpg"),
                                       SamplePath("mark-1bit.pcx")};
  QCOMPARE(r.Names(), (QStringList{"mark-alpha.png", "mark-photo.jpg", "mark-1bit.pcx"}));
  QTRY_COMPARE(r.LastListing(), ListingOf(order));

  // The printer takes the image only when its checksum is the one announced, and prints
  // each logo where this order puts it.
  QVERIFY(r.DownloadAndPrint(3));
  QCOMPARE(r.prompts, 1);
  for (size_t i = 0; i < order.size(); ++i) {
    const QString printed = r.printer.printed()[qsizetype(i)];
    QVERIFY2(printed.endsWith(QStringLiteral("logo-0%1.png").arg(i)), qPrintable(printed));
    QVERIFY2(ReadBytes(printed.toStdString()) == PreviewOf(order[i]), order[i].c_str());
  }

  // Logo Test Print, offered after the run, goes when two logos stay and is not brought back
  // by one.
  QTRY_VERIFY(r.TestPrintEnabled());
  r.Select(0);
  QTest::keyClick(list, Qt::Key_Delete);
  QCOMPARE(r.Names(), (QStringList{"mark-photo.jpg", "mark-1bit.pcx"}));
  QVERIFY(!r.TestPrintEnabled());
  QTest::keyClick(list, Qt::Key_Delete);
  QVERIFY(!r.TestPrintEnabled());
  QTRY_COMPARE(r.LastListing(), ListingOf({SamplePath("mark-1bit.pcx")}));
}

void LogosPanelRoadTest::droppedFilesAreWhatThePrinterStores() {
  Road r;
  QVERIFY(r.started);
  QTRY_VERIFY(r.log().find("Connection success COM1") != std::string::npos);
  const std::vector<std::string> dropped{SamplePath("mark-alpha.png"), SamplePath("mark-4bit.bmp")};
  QVERIFY(DropOn(r.app->view().viewport(), FileDrag({QString::fromStdString(dropped[0]),
                                                     QString::fromStdString(dropped[1])})));
  r.app->UpdateCommandStates();
  QTRY_COMPARE(r.Names(), (QStringList{"mark-alpha.png", "mark-4bit.bmp"}));
  QTRY_COMPARE(r.LastListing(), ListingOf(dropped));

  QVERIFY(r.DownloadAndPrint(2));
  for (size_t i = 0; i < dropped.size(); ++i) {
    QVERIFY2(ReadBytes(r.printer.printed()[qsizetype(i)].toStdString()) == PreviewOf(dropped[i]),
             dropped[i].c_str());
  }
}

QTEST_MAIN(LogosPanelRoadTest)
#include "logos_panel_road_test.moc"

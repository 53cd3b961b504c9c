// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The window over the real logo station and a pseudo-terminal for a printer: the enabling
// of the commands in each state, typed keys reaching the line, and what the port dialogs
// save. The station's questions are answered by the test, the settings dialog is driven.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "app/application.h"
#include "app/logo_station_control.h"
#include "app/main_window.h"
#include "app/serial_settings_dialog.h"
#include "app/status_panes.h"
#include "app/terminal_view.h"
#include "config/settings_store.h"
#include "support/config_home.h"
#include "support/image_fixtures.h"
#include "support/protocol_fakes.h"
#include "support/pty.h"

using namespace lorvane;
using namespace lorvane::app;
using namespace lorvane::testing_support;

namespace {

// The COM number that the constructor maps to the pseudo-terminal; the settings checks compare the
// stored PORT against it.
constexpr uint32_t kTestPort = 7;

// The index of COM7 in a port list.
int IndexOfTestPort(const std::vector<std::string>& items) {
  // Matches on the parsed port number rather than the item text, and takes the first match; -1
  // goes into the form unchanged when COM7 is absent.
  for (size_t i = 0; i < items.size(); ++i) {
    if (PortNumberFromItemText(items[i]) == kTestPort) return static_cast<int>(i);
  }
  return -1;
}

// Member order matters: home, pty and questions are built before the application and destroyed
// after it, so the station never outlives the line or the answers it uses.
struct StationWindow {
  explicit StationWindow(bool connectAtStart) {
    // Set before the application starts, because a start with connectAtStart already opens COM7
    // through Port Setting.
    qputenv("LORVANE_SERIALCOMM",
            QByteArray("COM7=") + QByteArray::fromStdString(pty.devicePath()));
    // The answer must exist before InitInstance, which asks the new-connection question once;
    // without it the question is cancelled and the port stays closed.
    if (connectAtStart) AnswerPortSettingWith(0);
    // The real logo station gets the window's host, timers and progress together with this
    // fixture's scripted questions.
    app = std::make_unique<Application>(Language::English, [this](WindowServices s) {
      return MakeLogoStationControl({s.host, s.timers, s.progress, questions});
    });
    started = app->InitInstance();
  }

  // The next Port Setting dialogs choose COM7 and the model; -1 answers Cancel.
  void AnswerPortSettingWith(int model) {
    // Clearing the function makes the next Port Setting question return false, that is, Cancel.
    if (model < 0) {
      questions.newConnection = {};
      return;
    }
    // Looks COM7 up in the form's own list, so the answer holds wherever COM7 lands in it.
    questions.newConnection = [model](NewConnectionForm& form) {
      form.portIndex = IndexOfTestPort(form.portItems);
      form.modelIndex = model;
      return true;
    };
  }

  // Refreshes the command states first, then reads six flags in a fixed order (Connect,
  // Disconnect, LoadImage, Download, SerialSetting, LogoTestPrint) as 1 or 0 for comparison with
  // kClosed and kOpen.
  QList<int> Enabled() {
    app->UpdateCommandStates();
    QList<int> flags;
    for (CommandId id : {CommandId::Connect, CommandId::Disconnect, CommandId::LoadImage,
                         CommandId::Download, CommandId::SerialSetting, CommandId::LogoTestPrint}) {
      flags.append(app->frame().action(id)->isEnabled() ? 1 : 0);
    }
    return flags;
  }
  std::string log() const { return app->view().LogBytes(); }
  // As the user would: the items are up to date (the idle update) before one is chosen.
  void Trigger(CommandId id) {
    app->UpdateCommandStates();
    app->frame().action(id)->trigger();
  }
  // Pane 0 holds the outcome text and pane 1 the line settings, as the tests below read them.
  QString Pane(int pane) const { return app->frame().panes().paneText(pane); }

  ScopedConfigHome home;
  PseudoTerminal pty;
  ScriptedQuestions questions;
  std::unique_ptr<Application> app;
  bool started = false;
};

// Closed: Connect, LoadImage, Download and SerialSetting on. Open swaps Connect for Disconnect.
// LogoTestPrint is off in both here.
const QList<int> kClosed{1, 0, 1, 1, 1, 0};
const QList<int> kOpen{0, 1, 1, 1, 1, 0};

}  // namespace

class StationWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void cancelledStartLeavesAClosedPortThatCanConnect();
  void startConnectsThroughPortSetting();
  void typedKeysReachTheLineOnlyWhileOpen();
  void disconnectThenConnect();
  void serialPortSettingWhileConnectedSavesAndApplies();
  void serialPortSettingWithoutPortStaysOpen();
  void clearScreenClosesThePortFirst();
  void otherModelConnectsAtItsSpeed();
  void lostLineStartsOnALineOfItsOwn();
  void lineLostAfterTheLastWriteFailsTheDownload();
  void damagedJpegIsLoadedWithItsWarningInTheLog();
};

void StationWindowTest::cancelledStartLeavesAClosedPortThatCanConnect() {
  StationWindow w(false);
  QVERIFY(w.started);
  // The start asks Port Setting once even without an answer; the cancel leaves a closed port and
  // an empty log.
  QCOMPARE(w.questions.newConnectionAsked, 1);
  QCOMPARE(w.Enabled(), kClosed);
  QCOMPARE(w.log(), std::string());
  // The stored port (1 by default) may be absent; Connect then fails and changes nothing.
  w.AnswerPortSettingWith(0);
  // QTRY polls, since the connection result is written to the log by events that follow the
  // trigger.
  w.Trigger(CommandId::NewConnection);
  QTRY_VERIFY(w.log().find("Connection success COM7") != std::string::npos);
  QCOMPARE(w.Enabled(), kOpen);
}

void StationWindowTest::startConnectsThroughPortSetting() {
  StationWindow w(true);
  // Model 0 connects at 115200; pane 1 shows the same settings after "Base ".
  QTRY_COMPARE(w.log(), std::string("Connection success COM7,115200,8,0,0\n"));
  QCOMPARE(w.Enabled(), kOpen);
  QCOMPARE(w.Pane(0), QStringLiteral("Connection success"));
  QCOMPARE(w.Pane(1), QStringLiteral("Base COM7,115200,8,0,0"));
}

void StationWindowTest::typedKeysReachTheLineOnlyWhileOpen() {
  StationWindow w(true);
  QTRY_VERIFY(!w.log().empty());
  TerminalView& view = w.app->view();
  QTest::keyClicks(&view, QStringLiteral("hi"));
  QTest::keyClick(&view, Qt::Key_Return);
  QTest::keyClick(&view, Qt::Key_D, Qt::ControlModifier);
  // Return is sent as CR LF and Ctrl+D as the single byte 0x04.
  QCOMPARE(w.pty.ReceiveUntilQuiet(std::chrono::milliseconds(300)), std::string("hi\r\n\x04"));
  QCOMPARE(w.log(), std::string("Connection success COM7,115200,8,0,0\n"));  // local echo off
  // The printer's answer shows as program text.
  w.pty.Send("OK from printer\r\n");
  QTRY_COMPARE(w.log(), std::string("Connection success COM7,115200,8,0,0\nOK from printer\n"));
}

void StationWindowTest::disconnectThenConnect() {
  StationWindow w(true);
  QTRY_VERIFY(!w.log().empty());
  w.Trigger(CommandId::Disconnect);
  QTRY_VERIFY2(w.log().ends_with("Disconnection\n"), w.log().c_str());
  QCOMPARE(w.Enabled(), kClosed);
  QTest::keyClick(&w.app->view(), Qt::Key_X);
  // With the port closed a typed key sends nothing, so 200 ms of quiet returns an empty string.
  QCOMPARE(w.pty.ReceiveUntilQuiet(std::chrono::milliseconds(200)), std::string());
  w.Trigger(CommandId::Connect);
  QTRY_VERIFY(w.log().ends_with("Connection success COM7,115200,8,0,0\n"));
  QCOMPARE(w.Enabled(), kOpen);
  QTest::keyClick(&w.app->view(), Qt::Key_Y);
  // Without Shift the key arrives as lowercase.
  QCOMPARE(w.pty.ReceiveUntilQuiet(std::chrono::milliseconds(300)), std::string("y"));
}

void StationWindowTest::serialPortSettingWhileConnectedSavesAndApplies() {
  StationWindow w(true);
  QTRY_VERIFY(!w.log().empty());
  bool portListGreyed = false;
  // The hook runs inside Trigger, since portListGreyed is checked right after it; the capture by
  // reference stays valid for that reason.
  w.questions.serialSetting = [&](SerialSettingForm& form) {
    SerialSettingsDialog dialog(form);
    dialog.show();
    // While connected the port cannot be changed, so its list must be disabled.
    portListGreyed = !dialog.portList()->isEnabled();
    dialog.baudList()->setCurrentIndex(0);  // 9600
    dialog.rtsCtsBox()->setChecked(false);
    dialog.xonXoffBox()->setChecked(true);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    // The station treats true as accepted and applies the form.
    return dialog.result() == QDialog::Accepted;
  };
  w.Trigger(CommandId::SerialSetting);
  QVERIFY(portListGreyed);
  // The station reconnects at once with the new speed.
  QTRY_VERIFY(w.log().ends_with("Connection success COM7,9600,8,0,0\n"));
  // A default of 0 makes a missing value read as 0, so each check also proves the value was
  // written.
  QCOMPARE(ReadSettingValue(kSerialSubkey, "PORT", 0), kTestPort);
  QCOMPARE(ReadSettingValue(kSerialSubkey, "BAUD", 0), 9600u);
  QCOMPARE(ReadSettingValue(kSerialSubkey, "FLOW", 0), uint32_t(kFlowXonXoff));
  QCOMPARE(ReadSettingValue(kSerialSubkey, "DATA BIT", 0), 8u);
  QCOMPARE(w.Pane(1), QStringLiteral("Base COM7,9600,8,0,0"));
  QCOMPARE(w.Enabled(), kOpen);  // Logo Test Print stays greyed until the next run
}

void StationWindowTest::serialPortSettingWithoutPortStaysOpen() {
  StationWindow w(false);
  QStringList reported;
  w.questions.serialSetting = [&](SerialSettingForm& form) {
    SerialSettingsDialog dialog(form);
    dialog.SetErrorReporter([&](const QString& text) { reported.append(text); });
    dialog.show();
    dialog.portList()->setCurrentIndex(-1);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    // The first OK with no port must keep the dialog open and report exactly one error; otherwise
    // the hook cancels, which fails the checks below.
    if (!dialog.isVisible() || reported.size() != 1) return false;
    dialog.portList()->setCurrentIndex(IndexOfTestPort(form.portItems));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    return dialog.result() == QDialog::Accepted;
  };
  w.Trigger(CommandId::SerialSetting);
  QCOMPARE(reported.size(), 1);
  // Closed port: the line says "failed" although nothing failed, as it always has.
  QTRY_VERIFY(w.log().ends_with("Connection failed COM7,57600,8,0,0\n"));
  // The port is saved even though the line stays closed.
  QCOMPARE(ReadSettingValue(kSerialSubkey, "PORT", 0), kTestPort);
  QCOMPARE(w.Enabled(), kClosed);
}

void StationWindowTest::clearScreenClosesThePortFirst() {
  StationWindow w(true);
  QTRY_VERIFY(!w.log().empty());
  // The Port Setting question that follows the clear is cancelled, so the port stays closed.
  w.AnswerPortSettingWith(-1);
  w.Trigger(CommandId::ClearScreen);
  // Only the Disconnection line remains, so the earlier connection line was wiped; the count of 2
  // is the start plus this clear.
  QTRY_COMPARE(w.log(), std::string("Disconnection\n"));
  QCOMPARE(w.questions.newConnectionAsked, 2);
  QCOMPARE(w.Enabled(), kClosed);
}

void StationWindowTest::otherModelConnectsAtItsSpeed() {
  StationWindow w(false);
  // Model 1 connects at 57600, unlike model 0 at 115200.
  w.AnswerPortSettingWith(1);
  w.Trigger(CommandId::NewConnection);
  QTRY_VERIFY(w.log().ends_with("Connection success COM7,57600,8,0,0\n"));
  // The choice reaches the settings file only through Serial Port Setting.
  QCOMPARE(ReadSettingValue(kSerialSubkey, "PORT", 0), 0u);
}

void StationWindowTest::lostLineStartsOnALineOfItsOwn() {
  StationWindow w(true);
  QTRY_VERIFY(!w.log().empty());
  // No newline is sent, so the log line is left open when the line drops.
  w.pty.Send("Processing......");
  QTRY_VERIFY(w.log().ends_with("Processing......"));
  // Kept for the expected message, which names the device and the hang-up.
  const std::string device = w.pty.devicePath();
  w.pty.HangUp();
  QTRY_VERIFY2(w.log().ends_with("Processing......\nConnection lost COM7 (" + device +
                                 ": the device hung up)\n"),
               w.log().c_str());
  QCOMPARE(w.Enabled(), kClosed);
}

void StationWindowTest::lineLostAfterTheLastWriteFailsTheDownload() {
  StationWindow w(true);
  QTRY_VERIFY(!w.log().empty());
  // The one file the image question hands out.
  w.questions.files = {LORVANE_SAMPLES_DIR "/mark-1bit.pcx"};
  w.Trigger(CommandId::LoadImage);
  // The check sum line marks the end of the load, before Download may start.
  QTRY_VERIFY(w.log().find("Check Sum :") != std::string::npos);
  w.Trigger(CommandId::Download);
  // The window's own timers tick: the printer's side reads without holding up the window.
  std::string line;
  // Each poll waits at most 5 ms, and appends to line what has come so far, returning the running
  // total.
  auto arrived = [&] {
    line += w.pty.ReceiveUntilQuiet(std::chrono::milliseconds(1), std::chrono::milliseconds(5));
    return line.size();
  };
  QTRY_COMPARE(arrived(), size_t{3});
  w.pty.Send("QN-T350_");
  // 3 bytes arrive first, then 9 more after the first answer: 12 in all. The timeouts are 10
  // seconds.
  QTRY_COMPARE_WITH_TIMEOUT(arrived(), size_t{3 + 9}, 10000);
  w.pty.Send("_");
  // After the second answer the 4096-byte block follows, for 4108 bytes in total.
  QTRY_COMPARE_WITH_TIMEOUT(arrived(), size_t{3 + 9 + 4096}, 10000);
  w.pty.HangUp();  // every write has returned; the run has not ended yet
  // All 4096 bytes were written, yet the run ends as a failure because the line is gone before it
  // ends.
  QTRY_VERIFY2(w.log().ends_with("<<<<<<    Download failed: 4096 of 4096 bytes sent\n\n"),
               w.log().c_str());
  // As in the lost-line test, the hang-up message begins on its own line after the open Processing
  // text.
  QVERIFY(w.log().find("Processing......\nConnection lost COM7") != std::string::npos);
  QVERIFY(w.log().find("Download End") == std::string::npos);
  QCOMPARE(w.Pane(0), QStringLiteral("Download failed"));
  // The failure asks no yes/no question.
  QVERIFY(w.questions.YesNoQuestions().empty());
  QCOMPARE(w.Enabled(), kClosed);
}

// A JPEG file cut short still gives its logo, as libjpeg's default handling does, and the
// log says which file was damaged and how.
void StationWindowTest::damagedJpegIsLoadedWithItsWarningInTheLog() {
  // A fresh folder holds the cut file, and no port is needed to load it.
  ScratchDir dir;
  WriteCutJpeg(dir.Path("cut.jpg"));
  StationWindow w(false);
  w.questions.files = {dir.Path("cut.jpg")};
  w.Trigger(CommandId::LoadImage);
  QTRY_VERIFY(w.log().find("Check Sum : ") != std::string::npos);
  // The loaded file appears in the log's listing of logos.
  QVERIFY(w.log().find("\n0      cut.jpg ") != std::string::npos);
  QVERIFY(w.log().find("\nWarning: cut.jpg: Premature end of JPEG file\n") != std::string::npos);
  // The damage is reported only in the log, with no message box.
  QVERIFY(w.questions.Messages().empty());
}

// QTEST_MAIN makes the Qt application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(StationWindowTest)
#include "station_window_test.moc"

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The dialogs driven directly: what they show from their forms, their OK logic, and what
// OK writes back. No dialog runs modally here.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "app/download_progress_dialog.h"
#include "app/gui_front_end.h"
#include "app/logo_test_dlg.h"
#include "app/port_setting_dialog.h"
#include "app/serial_settings_dialog.h"

using namespace lorvane;
using namespace lorvane::app;

namespace {

// Collects every item text of a combo box in display order, so a whole list can be checked in one
// QCOMPARE; an empty box gives an empty list.
QStringList Items(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items.append(list->itemText(i));
  return items;
}

}  // namespace

// Each slot builds a form, constructs a dialog from it and drives the widgets directly: it shows
// the dialog, sets the widgets and clicks OK or Cancel instead of calling exec(). It then checks
// result(), the form that OK wrote back, and the settings that the Apply functions derive from
// that form.
class DialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void settingDialogShowsTheForm();
  void settingDialogOkTakesEveryChoice();
  void settingDialogWithoutPortStaysOpen();
  void settingDialogKeepsThePortWhileConnected();
  void settingDialogCancelChangesNothing();
  void newConnectionShowsPortsAndModels();
  void newConnectionOk_data();
  void newConnectionOk();
  void newConnectionWithoutPortStaysOpen_data();
  void newConnectionWithoutPortStaysOpen();
  void logoTestOffersSixtyNumbers();
  void logoNumberListShowsAboutFifteenRowsAndScrolls();
  void progressBarStaysInRange();
  void imageFilterMatchesAnyLetterCase();
};

// The ports are handed over unsorted and shown sorted as text, so COM10 sorts before COM3. The
// stored port 3 selects "COM3". Parity 2 selects "Even", the third of None/Odd/Even. Flow flags
// OR'd together tick one box each, so RTS/CTS, which is not in the mask, stays unticked.
void DialogsTest::settingDialogShowsTheForm() {
  ConnectionSettings settings;
  settings.portNumber = 3;
  settings.baudRate = 1200;  // not offered: no baud item selected
  settings.parity = 2;
  settings.stopBits = 2;
  settings.flowControl = kFlowDtrDsr | kFlowXonXoff;
  // With the last argument false the port list stays enabled; the connected case, passing true, is
  // checked further on.
  SerialSettingForm form = MakeSerialSettingForm(settings, {"COM3", "COM1", "COM10"}, false);
  SerialSettingsDialog dialog(form);
  QCOMPARE(Items(dialog.portList()), (QStringList{"COM1", "COM10", "COM3"}));
  QCOMPARE(dialog.portList()->currentText(), QStringLiteral("COM3"));
  QVERIFY(dialog.portList()->isEnabled());
  QCOMPARE(Items(dialog.baudList()),
           (QStringList{"9600 bps", "19200 bps", "38400 bps", "57600 bps", "115200 bps"}));
  // 1200 is not among the five offered rates, so no baud item is current and the index stays at
  // -1.
  QCOMPARE(dialog.baudList()->currentIndex(), -1);
  QCOMPARE(Items(dialog.dataBitsList()), (QStringList{"7", "8"}));
  QCOMPARE(dialog.dataBitsList()->currentText(), QStringLiteral("8"));
  QCOMPARE(Items(dialog.parityList()), (QStringList{"None", "Odd", "Even"}));
  QCOMPARE(dialog.parityList()->currentText(), QStringLiteral("Even"));
  QCOMPARE(Items(dialog.stopBitsList()), (QStringList{"1", "2"}));
  QCOMPARE(dialog.stopBitsList()->currentText(), QStringLiteral("2"));
  QVERIFY(dialog.dtrDsrBox()->isChecked());
  QVERIFY(!dialog.rtsCtsBox()->isChecked());
  QVERIFY(dialog.xonXoffBox()->isChecked());
  QCOMPARE(dialog.baudList()->toolTip(),
           QStringLiteral("QN-T350 Series does not support 19,200bps and 57,600bps"));
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Serial Port Setting"));
  // The close button is absent, so only OK or Cancel ends the dialog.
  QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
}

// Trace of the chosen indices: port 1 of COM1/COM10/COM3 gives 10, baud 1 gives 19200, data bits 0
// gives 7, parity 1 stays 1, and stop bits 1 gives 2. The boxes give DTR/DSR plus RTS/CTS, while
// XON/XOFF is cleared.
void DialogsTest::settingDialogOkTakesEveryChoice() {
  ConnectionSettings settings;
  SerialSettingForm form = MakeSerialSettingForm(settings, {"COM1", "COM10", "COM3"}, false);
  SerialSettingsDialog dialog(form);
  dialog.show();
  dialog.portList()->setCurrentIndex(1);
  dialog.baudList()->setCurrentIndex(1);
  dialog.dataBitsList()->setCurrentIndex(0);
  dialog.parityList()->setCurrentIndex(1);
  dialog.stopBitsList()->setCurrentIndex(1);
  dialog.dtrDsrBox()->setChecked(true);
  dialog.rtsCtsBox()->setChecked(true);
  dialog.xonXoffBox()->setChecked(false);
  QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // OK only fills the form's indices and flags; ApplySerialSettingForm turns them into settings
  // values and returns true when it succeeds.
  QVERIFY(ApplySerialSettingForm(form, settings));
  QCOMPARE(settings.portNumber, uint8_t(10));
  QCOMPARE(settings.baudRate, 19200u);
  QCOMPARE(settings.dataBits, uint8_t(7));
  QCOMPARE(settings.parity, uint8_t(1));
  QCOMPARE(settings.stopBits, uint8_t(2));
  QCOMPARE(settings.flowControl, uint8_t(kFlowDtrDsr | kFlowRtsCts));
}

// Port 9 is missing from COM1/COM2, so nothing is selected and OK reports the no-port text instead
// of accepting. The form keeps its baudIndex 3, which is "57600 bps" in the five-item list, even
// though baud item 0 was chosen before the refused click.
void DialogsTest::settingDialogWithoutPortStaysOpen() {
  ConnectionSettings settings;
  settings.portNumber = 9;  // not among the ports present
  SerialSettingForm form = MakeSerialSettingForm(settings, {"COM1", "COM2"}, false);
  SerialSettingsDialog dialog(form);
  QStringList reported;
  // The reporter replaces any message box with a lambda that collects each text, so the test can
  // count the reports without a modal window.
  dialog.SetErrorReporter([&](const QString& text) { reported.append(text); });
  dialog.show();
  dialog.baudList()->setCurrentIndex(0);
  QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  QCOMPARE(reported, QStringList{NoPortSelectedText()});
  QVERIFY(dialog.isVisible());
  QCOMPARE(form.baudIndex, 3);  // the form is untouched
  // Choosing a port then lets OK through.
  dialog.portList()->setCurrentIndex(1);
  QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(form.portIndex, 1);
  QCOMPARE(form.baudIndex, 0);
}

// While connected the port list is disabled and the stored port 5 is kept, even though only COM1
// is listed. OK therefore raises no error, and baud index 4 becomes 115200.
void DialogsTest::settingDialogKeepsThePortWhileConnected() {
  ConnectionSettings settings;
  settings.portNumber = 5;  // open, though the list does not show it
  SerialSettingForm form = MakeSerialSettingForm(settings, {"COM1"}, true);
  SerialSettingsDialog dialog(form);
  QStringList reported;
  dialog.SetErrorReporter([&](const QString& text) { reported.append(text); });
  QVERIFY(!dialog.portList()->isEnabled());
  dialog.show();
  dialog.baudList()->setCurrentIndex(4);
  QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  QVERIFY(reported.isEmpty());
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QVERIFY(ApplySerialSettingForm(form, settings));
  QCOMPARE(settings.portNumber, uint8_t(5));
  QCOMPARE(settings.baudRate, 115200u);
}

// The form is copied before the dialog edits its widgets. After Cancel, the two fields that were
// changed must still equal the copy.
void DialogsTest::settingDialogCancelChangesNothing() {
  ConnectionSettings settings;
  SerialSettingForm form = MakeSerialSettingForm(settings, {"COM1"}, false);
  const SerialSettingForm before = form;
  SerialSettingsDialog dialog(form);
  dialog.show();
  dialog.baudList()->setCurrentIndex(0);
  dialog.rtsCtsBox()->setChecked(true);
  QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
  QCOMPARE(form.baudIndex, before.baudIndex);
  QCOMPARE(form.rtsCts, before.rtsCts);
}

// The new-connection dialog sorts ports as text too (COM12, COM3, COM5), preselects stored port 3
// and starts on the first model.
void DialogsTest::newConnectionShowsPortsAndModels() {
  NewConnectionForm form = MakeNewConnectionForm({"COM5", "COM3", "COM12"}, 3);
  PortSettingDialog dialog(form);
  QCOMPARE(Items(dialog.portList()), (QStringList{"COM12", "COM3", "COM5"}));
  QCOMPARE(dialog.portList()->currentText(), QStringLiteral("COM3"));
  QCOMPARE(Items(dialog.modelList()), (QStringList{"QN-T350 series", "Other Portable Printer"}));
  QCOMPARE(dialog.modelList()->currentIndex(), 0);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Port Setting"));
}

// The model list is editable, and typed text is matched against its items. An exact match gives
// that item's index. Text that matches no item gives -1 and gets the same baud and flow as the
// second model, 57600 with XON/XOFF.
void DialogsTest::newConnectionOk_data() {
  QTest::addColumn<QString>("modelText");
  QTest::addColumn<int>("modelIndex");
  QTest::addColumn<uint>("baud");
  QTest::addColumn<int>("flow");
  QTest::newRow("first model") << "QN-T350 series" << 0 << 115200u << int(kFlowRtsCts);
  QTest::newRow("other model") << "Other Portable Printer" << 1 << 57600u << int(kFlowXonXoff);
  QTest::newRow("typed text is no model") << "my printer" << -1 << 57600u << int(kFlowXonXoff);
}

void DialogsTest::newConnectionOk() {
  QFETCH(QString, modelText);
  QFETCH(int, modelIndex);
  QFETCH(uint, baud);
  QFETCH(int, flow);
  // Port index 1 below picks COM3, so portNumber becomes 3 whatever the model is.
  NewConnectionForm form = MakeNewConnectionForm({"COM1", "COM3"}, 1);
  PortSettingDialog dialog(form);
  dialog.show();
  dialog.portList()->setCurrentIndex(1);
  dialog.modelList()->setEditText(modelText);
  QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(form.modelIndex, modelIndex);
  ConnectionSettings settings;
  // Data bits are preset to 7 and must still be 7 afterwards, so ApplyNewConnectionForm leaves
  // that field alone.
  settings.dataBits = 7;
  QVERIFY(ApplyNewConnectionForm(form, settings));
  QCOMPARE(settings.portNumber, uint8_t(3));
  QCOMPARE(settings.baudRate, baud);
  QCOMPARE(int(settings.flowControl), flow);
  QCOMPARE(settings.dataBits, uint8_t(7));
}

// Each row leaves no usable port. The list is empty, or stored port 9 is absent, or the typed COM7
// is not listed. COM256 is listed but its number does not fit the uint8_t portNumber.
void DialogsTest::newConnectionWithoutPortStaysOpen_data() {
  QTest::addColumn<QStringList>("ports");
  QTest::addColumn<QString>("typed");  // text left in the port list's edit field
  QTest::newRow("no port present") << QStringList{} << QString();
  QTest::newRow("stored port missing") << QStringList{"COM1", "COM2"} << QString();
  QTest::newRow("typed name not in the list") << QStringList{"COM1", "COM2"} << "COM7";
  QTest::newRow("number above 255") << QStringList{"COM256"} << "COM256";
}

void DialogsTest::newConnectionWithoutPortStaysOpen() {
  QFETCH(QStringList, ports);
  QFETCH(QString, typed);
  std::vector<std::string> items;
  // The rows hold QStrings, but MakeNewConnectionForm is given std::string items.
  for (const QString& p : ports) items.push_back(p.toStdString());
  NewConnectionForm form = MakeNewConnectionForm(items, 9);
  PortSettingDialog dialog(form);
  QStringList reported;
  dialog.SetErrorReporter([&](const QString& text) { reported.append(text); });
  dialog.show();
  // An empty cell leaves the edit text as the dialog set it.
  if (!typed.isEmpty()) dialog.portList()->setEditText(typed);
  QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  // Exactly one report per refused OK. The dialog stays visible and the form's portIndex stays -1.
  QCOMPARE(reported.size(), 1);
  QVERIFY(dialog.isVisible());
  QCOMPARE(form.portIndex, -1);
}

// The logo number list holds the texts "0" to "59", starts at 0, and OK returns the chosen index
// through selectedIndex().
void DialogsTest::logoTestOffersSixtyNumbers() {
  LogoTestDlg dialog;
  QCOMPARE(dialog.numberList()->count(), 60);
  QCOMPARE(dialog.numberList()->itemText(0), QStringLiteral("0"));
  QCOMPARE(dialog.numberList()->itemText(59), QStringLiteral("59"));
  QCOMPARE(dialog.numberList()->currentIndex(), 0);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Logo Test Print"));
  dialog.show();
  dialog.numberList()->setCurrentIndex(59);
  QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(dialog.selectedIndex(), 59);
}

void DialogsTest::logoNumberListShowsAboutFifteenRowsAndScrolls() {
  LogoTestDlg dialog;
  dialog.show();
  // The popup is measured only once the window is exposed, so its geometry is real.
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QComboBox* list = dialog.numberList();
  list->showPopup();
  QAbstractItemView* rows = list->view();
  QTRY_VERIFY(rows->isVisible());
  // The rows shown equal the viewport height divided by one row's height. For example, 300 px with
  // 20 px rows gives 15. The range 12 to 16 allows for differing styles and fonts.
  const int rowHeight = rows->sizeHintForRow(0);
  QVERIFY(rowHeight > 0);
  const int shown = rows->viewport()->height() / rowHeight;
  QVERIFY2(shown >= 12 && shown <= 16, qPrintable(QString::number(shown) + " rows shown"));
  QVERIFY(rows->verticalScrollBar()->isVisible());
  QCOMPARE(rows->verticalScrollBar()->minimum(), 0);
  // A scroll range above zero means not all 60 numbers fit in the popup at once.
  QVERIFY(rows->verticalScrollBar()->maximum() > 0);  // the other numbers are a scroll away
  list->hidePopup();
}

// SetPosition clamps to the bar's 0 to 100 range, so 250 ends at 100 while 50 passes unchanged.
void DialogsTest::progressBarStaysInRange() {
  DownloadProgressDialog dialog;
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Downloading..."));
  QCOMPARE(dialog.bar()->minimum(), 0);
  QCOMPARE(dialog.bar()->maximum(), 100);
  dialog.SetPosition(50);
  QCOMPARE(dialog.bar()->value(), 50);
  dialog.SetPosition(250);
  QCOMPARE(dialog.bar()->value(), 100);
}

void DialogsTest::imageFilterMatchesAnyLetterCase() {
  // The patterns behind the filter's description, as the file dialog reads them.
  const QString filter = ImageFileFilter();
  QVERIFY(filter.startsWith(QStringLiteral("Image File(*.PCX/BMP/JPG/PNG) (")));
  // The description itself holds one '(', so section 2 is everything after the second '(' and
  // chopped(1) drops the closing ')'. The patterns inside are separated by spaces.
  const QString patterns = filter.section(QLatin1Char('('), 2).chopped(1);
  const QStringList list = patterns.split(QLatin1Char(' '));
  auto matches = [&](const QString& name) {
    for (const QString& p : list) {
      // wildcardToRegularExpression anchors the whole name and is case-sensitive by default. Names
      // such as "a.PnG" therefore match only if the patterns themselves cover every letter case,
      // and "a.pcx.txt" fails.
      if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(p))
              .match(name)
              .hasMatch()) {
        return true;
      }
    }
    return false;
  };
  for (const char* name : {"a.pcx", "a.PCX", "a.Bmp", "a.jpg", "a.JPG", "x.y.jPg", "a.jpeg",
                           "b.JPEG", "a.png", "a.PnG"})
    QVERIFY2(matches(name), name);
  for (const char* name : {"a.gif", "pcx", "a.pcx.txt", "a.jpe", "a.png.txt"})
    QVERIFY2(!matches(name), name);
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"

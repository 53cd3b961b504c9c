// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The main window over a stand-in station: start-up order, menus, toolbar, the enabling of
// every item, the shortcut table, the status panes and the bar toggles.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "app/commands.h"
#include "app/gui_front_end.h"
#include "app/status_panes.h"
#include "support/app_fixture.h"
#include "support/pane_fit.h"

using namespace lorvane;
using namespace lorvane::app;
using namespace lorvane::app::testing;

// Lets the data-driven shortcuts test keep a set of modifier keys in a QTest column and read it
// back with QFETCH.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// Gives one string per menu action, with "-" for each separator, so a menu's whole layout can be
// compared with one QStringList. An action's text keeps its tab and key label, as in
// "&Copy\tCtrl+C".
QStringList ItemTexts(const QMenu* menu) {
  QStringList texts;
  for (const QAction* a : menu->actions())
    texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
  return texts;
}

// Sends an enter or leave event straight to the widget, with no real pointer involved. The enter
// event is placed at (2, 2) in local, window and screen coordinates. promptsInTheMessagePane uses
// it to watch pane 0 follow a toolbar button.
void Hover(QWidget* widget, bool enter) {
  if (enter) {
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(widget, &e);
  } else {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &e);
  }
}

}  // namespace

// Each private slot is one test. A slot whose name ends in _data supplies rows for the slot of the
// same name without the suffix, and QtTest runs that slot once for each row.
class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void startUpShowsThePortDialogBeforeTheFrame();
  void menusHoldEveryItemInOrder();
  void toolbarButtonsInOrder_data();
  void toolbarButtonsInOrder();
  void toolbarButtonsShowNoToolTip();
  void logoCommandsFollowTheStationFlags_data();
  void logoCommandsFollowTheStationFlags();
  void editItemsFollowSelectionAndClipboard();
  void commandsReachTheStation();
  void shortcuts_data();
  void shortcuts();
  void greyedShortcutIsNeitherRunNorTyped();
  void promptsInTheMessagePane();
  void statusRequestLeavesOtherPanes();
  void paneTextsFitAtTheDefaultSize_data();
  void paneTextsFitAtTheDefaultSize();
  void lockIndicatorsLightWithTheirKeys_data();
  void lockIndicatorsLightWithTheirKeys();
  void lockIndicatorsStayGreyedWhereThePlatformTellsNothing();
  void barsToggleWithTheirCheckMarks();
  void clearScreenEmptiesAndReconnects();
  void closingNeverAsks();
};

// Start-up calls the station only for NewConnection, and the fixture records that the frame was
// still hidden at that moment. The 670 x 450 size checked here is also the size that
// paneTextsFitAtTheDefaultSize relies on.
void MainWindowTest::startUpShowsThePortDialogBeforeTheFrame() {
  AppFixture f;
  QVERIFY(f.started);
  QCOMPARE(f.station->calls, std::vector<std::string>{"NewConnection"});
  QVERIFY(!f.frameVisibleAtNewConnection);
  QVERIFY(f.frame().isVisible());
  QCOMPARE(f.frame().windowTitle(), QStringLiteral("Lorvane"));
  QCOMPARE(f.frame().size(), QSize(670, 450));
  QCOMPARE(f.frame().panes().paneText(0), QStringLiteral("Ready"));
}

void MainWindowTest::menusHoldEveryItemInOrder() {
  AppFixture f;
  const QList<QAction*> titles = f.frame().menuBar()->actions();
  QStringList titleTexts;
  for (const QAction* a : titles) titleTexts.append(a->text());
  QCOMPARE(titleTexts, (QStringList{"&File", "&Edit", "&View", "&Setup", "&Transfer", "&Help"}));
  // One list per menu title, in menu-bar order. Text after a tab is only the label that the action
  // shows.
  const std::vector<QStringList> items = {
      {"&New Connection...", "&Connect\tCtrl+C", "&Disconnect\tCtrl+D", "-", "Load Image file", "-",
       "Logo Test Print", "-", "E&xit"},
      {"&Copy\tCtrl+C", "Cu&t\tCtrl+X", "&Paste\tCtrl+V", "-", "&Clear screen\tCtrl+N"},
      {"&Toolbar", "&Status Bar", "&Logos"},
      {"Serial Port Setting\tCtrl+S"},
      {"&Download\tCtrl+D"},
      {"&About Lorvane..."}};
  // Comparing the counts first keeps the indexing into menus() in the loop below within range.
  QCOMPARE(f.frame().menus().size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) QCOMPARE(ItemTexts(f.frame().menus()[i]), items[i]);
  // The labels beside Connect, Disconnect, Serial Port Setting and Download bind no key.
  for (CommandId id :
       {CommandId::Connect, CommandId::Disconnect, CommandId::SerialSetting, CommandId::Download}) {
    QVERIFY(f.action(id)->shortcuts().isEmpty());
  }
}

void MainWindowTest::toolbarButtonsInOrder_data() {
  QTest::addColumn<int>("language");
  QTest::addColumn<QList<int>>("order");
  // Both languages start the toolbar the same way. A 0 stands for a separator, because the test
  // maps separators to 0 and every other button to its action's data. The rows differ only in the
  // order of their last four buttons.
  const QList<int> head = {32775, 0, 32776, 32777, 0, 32779, 32784, 0, 32802, 0};
  QTest::newRow("English") << int(Language::English)
                           << head + QList<int>{32771, 32783, 32793, 32789};
  QTest::newRow("Japanese") << int(Language::Japanese)
                            << head + QList<int>{32783, 32793, 32789, 32771};
}

void MainWindowTest::toolbarButtonsInOrder() {
  QFETCH(int, language);
  QFETCH(QList<int>, order);
  // The fixture is built in the row's language, so the toolbar is laid out for that language.
  AppFixture f{static_cast<Language>(language)};
  QList<int> shown;
  for (const QAction* a : f.frame().toolBar()->actions())
    shown.append(a->isSeparator() ? 0 : a->data().toInt());
  QCOMPARE(shown, order);
  QCOMPARE(f.frame().toolBar()->iconSize(), QSize(30, 30));
}

// Whether asking `widget` for its tooltip shows one. Tip windows left from before are
// hidden first: hiding a tip the usual way takes a while.
bool ToolTipShownAfterAsking(QWidget* widget) {
  // Finds visible top-level widgets of Qt's internal tooltip class, matched by class name.
  auto tipWindows = [] {
    QList<QWidget*> tips;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->inherits("QTipLabel") && w->isVisible()) tips.append(w);
    }
    return tips;
  };
  for (QWidget* tip : tipWindows()) tip->hide();
  // A ToolTip help event at local (3, 3), with its matching screen point. sendEvent delivers it
  // synchronously, so any tip it raises already exists when the check below runs.
  QHelpEvent ask(QEvent::ToolTip, QPoint(3, 3), widget->mapToGlobal(QPoint(3, 3)));
  QCoreApplication::sendEvent(widget, &ask);
  const bool shown = !tipWindows().isEmpty();
  // Hiding the tips again lets the next call start with no tip showing.
  for (QWidget* tip : tipWindows()) tip->hide();
  return shown;
}

void MainWindowTest::toolbarButtonsShowNoToolTip() {
  AppFixture f;
  // A plain button with a tooltip shows it, so the check below can tell.
  QToolButton plain(&f.frame());
  plain.setToolTip(QStringLiteral("a tip"));
  plain.show();
  QVERIFY(ToolTipShownAfterAsking(&plain));
  for (QAction* a : f.frame().toolBar()->actions()) {
    if (!a->isSeparator())
      QVERIFY(!ToolTipShownAfterAsking(f.frame().toolBar()->widgetForAction(a)));
  }
}

void MainWindowTest::logoCommandsFollowTheStationFlags_data() {
  QTest::addColumn<QList<int>>("flags");  // connect, disconnect, load, download, serial, test print
  QTest::newRow("port closed") << QList<int>{1, 0, 1, 1, 1, 0};
  QTest::newRow("port open") << QList<int>{0, 1, 1, 1, 1, 0};
  QTest::newRow("open, logos stored") << QList<int>{0, 1, 1, 1, 1, 1};
  QTest::newRow("download running") << QList<int>{0, 1, 0, 0, 0, 0};
}

void MainWindowTest::logoCommandsFollowTheStationFlags() {
  QFETCH(QList<int>, flags);
  AppFixture f;
  // Set takes the six flags in the same order as the ids below and as the row's comment.
  f.station->enablesValue.Set({uint32_t(flags[0]), uint32_t(flags[1]), uint32_t(flags[2]),
                               uint32_t(flags[3]), uint32_t(flags[4]), uint32_t(flags[5])});
  const CommandId ids[6] = {CommandId::Connect,       CommandId::Disconnect,
                            CommandId::LoadImage,     CommandId::Download,
                            CommandId::SerialSetting, CommandId::LogoTestPrint};
  // The idle update picks the flags up by itself.
  for (int i = 0; i < 6; ++i) QTRY_COMPARE(f.action(ids[i])->isEnabled(), flags[i] == 1);
  for (int i = 0; i < 6; ++i) {
    QCOMPARE(f.frame().toolBar()->widgetForAction(f.action(ids[i]))->isEnabled(), flags[i] == 1);
  }
  // These four buttons stay greyed on the toolbar whatever the flags, in every row.
  for (CommandId id : {CommandId::SetPrinterMode, CommandId::SendDataBlock, CommandId::Unnamed32789,
                       CommandId::Unnamed32793}) {
    QVERIFY(!f.frame().toolBar()->widgetForAction(f.action(id))->isEnabled());
  }
  // These six items stay enabled in every row, whatever the station's flags are.
  for (CommandId id : {CommandId::NewConnection, CommandId::ClearScreen, CommandId::Exit,
                       CommandId::About, CommandId::ToggleToolbar, CommandId::ToggleStatusBar}) {
    QVERIFY(f.action(id)->isEnabled());
  }
}

void MainWindowTest::editItemsFollowSelectionAndClipboard() {
  AppFixture f;
  // The text arrives as program output, with no selection and an empty clipboard, so Copy, Cut and
  // Paste all start greyed.
  f.view().AppendProgramChars("abc");
  QGuiApplication::clipboard()->clear();
  f.app->UpdateCommandStates();
  QVERIFY(!f.action(CommandId::Copy)->isEnabled());
  QVERIFY(!f.action(CommandId::Cut)->isEnabled());
  QVERIFY(!f.action(CommandId::Paste)->isEnabled());
  f.view().selectAll();
  QGuiApplication::clipboard()->setText(QStringLiteral("x"));
  // Emitting the signal directly runs the menu's update without showing the menu.
  f.frame().menus()[1]->aboutToShow();  // opening the menu brings the items up to date
  QVERIFY(f.action(CommandId::Copy)->isEnabled());
  QVERIFY(f.action(CommandId::Cut)->isEnabled());
  QVERIFY(f.action(CommandId::Paste)->isEnabled());
}

void MainWindowTest::commandsReachTheStation() {
  AppFixture f;
  // All flags are on, and the update runs before the triggers, because triggering a disabled
  // QAction does nothing. Clearing the calls drops the NewConnection made at start-up.
  f.station->enablesValue.Set({1, 1, 1, 1, 1, 1});
  f.app->UpdateCommandStates();
  f.station->calls.clear();
  for (CommandId id :
       {CommandId::Connect, CommandId::Disconnect, CommandId::LoadImage, CommandId::Download,
        CommandId::SerialSetting, CommandId::NewConnection, CommandId::LogoTestPrint}) {
    f.action(id)->trigger();
  }
  QCOMPARE(f.station->calls,
           (std::vector<std::string>{"Connect", "Disconnect", "LoadImageFile", "Download",
                                     "SerialPortSetting", "NewConnection", "LogoTestPrint"}));
}

void MainWindowTest::shortcuts_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  // The effect column names the outcome that shortcuts checks. "byte 4" means Ctrl+D goes to the
  // station as a typed byte, even though the menus label Disconnect and Download with Ctrl+D.
  QTest::addColumn<QString>("effect");
  const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
  const auto shift = Qt::KeyboardModifiers(Qt::ShiftModifier);
  const auto alt = Qt::KeyboardModifiers(Qt::AltModifier);
  QTest::newRow("Ctrl+C copies") << int(Qt::Key_C) << ctrl << "copy";
  QTest::newRow("Ctrl+Insert copies") << int(Qt::Key_Insert) << ctrl << "copy";
  QTest::newRow("Ctrl+X cuts") << int(Qt::Key_X) << ctrl << "cut";
  QTest::newRow("Shift+Delete cuts") << int(Qt::Key_Delete) << shift << "cut";
  QTest::newRow("Ctrl+V pastes") << int(Qt::Key_V) << ctrl << "paste";
  QTest::newRow("Shift+Insert pastes") << int(Qt::Key_Insert) << shift << "paste";
  QTest::newRow("Ctrl+Z undoes") << int(Qt::Key_Z) << ctrl << "undo";
  QTest::newRow("Alt+Backspace undoes") << int(Qt::Key_Backspace) << alt << "undo";
  QTest::newRow("Ctrl+S saves") << int(Qt::Key_S) << ctrl << "save";
  QTest::newRow("Ctrl+O opens") << int(Qt::Key_O) << ctrl << "open";
  QTest::newRow("Ctrl+P prints") << int(Qt::Key_P) << ctrl << "print";
  QTest::newRow("Ctrl+N clears") << int(Qt::Key_N) << ctrl << "clear";
  QTest::newRow("Ctrl+D is a typed byte 4") << int(Qt::Key_D) << ctrl << "byte 4";
  QTest::newRow("F6 does nothing") << int(Qt::Key_F6) << Qt::KeyboardModifiers() << "nothing";
  QTest::newRow("Shift+F6 does nothing") << int(Qt::Key_F6) << shift << "nothing";
}

void MainWindowTest::shortcuts() {
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(QString, effect);
  AppFixture f;
  f.Activate();
  // The flags take effect at the UpdateCommandStates call below, before the key is pressed.
  f.station->enablesValue.Set({1, 1, 1, 1, 1, 1});  // even enabled, no logo command has a key
  f.view().AppendProgramChars("abc\ndef");
  QTextCursor selection(f.view().document());
  selection.setPosition(0);
  // Selects positions 0 to 3, the "abc" of "abc\ndef", which the copy, cut and paste rows act on.
  selection.setPosition(3, QTextCursor::KeepAnchor);
  f.view().setTextCursor(selection);
  // The undo row first pastes "PASTED" over the selection as a user edit. Ctrl+Z must then bring
  // back "abc\ndef".
  if (effect == "undo") {
    QGuiApplication::clipboard()->setText(QStringLiteral("PASTED"));
    f.view().paste();  // the user's edit, to be undone
    QCOMPARE(f.log(), std::string("PASTED\ndef"));
  }
  // The clipboard now holds "P", so the paste row replaces the selected "abc" and leaves "P\ndef".
  QGuiApplication::clipboard()->setText(QStringLiteral("P"));
  f.app->UpdateCommandStates();
  f.station->calls.clear();
  // Rows that must leave the log alone compare it with this snapshot.
  const std::string before = f.log();

  QTest::keyClick(&f.view(), Qt::Key(key), modifiers);

  const QString clip = QGuiApplication::clipboard()->text();
  if (effect == "copy") {
    QCOMPARE(clip, QStringLiteral("abc"));
    QCOMPARE(f.log(), before);
  } else if (effect == "cut") {
    QCOMPARE(clip, QStringLiteral("abc"));
    QCOMPARE(f.log(), std::string("\ndef"));
  } else if (effect == "paste") {
    QCOMPARE(f.log(), std::string("P\ndef"));
  } else if (effect == "undo") {
    QCOMPARE(f.log(), std::string("abc\ndef"));
  } else if (effect == "save") {
    QCOMPARE(f.saveSuggestions, QStringList{"Untitled"});
  } else if (effect == "open") {
    QCOMPARE(f.openAsked, 1);
  } else if (effect == "print") {
    QCOMPARE(f.printAsked, 1);
  } else if (effect == "clear") {
    QCOMPARE(f.log(), std::string());
    // Ctrl+N works like Clear screen: the log empties and NewConnection is the only station call.
    QCOMPARE(f.station->calls, std::vector<std::string>{"NewConnection"});
  } else if (effect == "byte 4") {
    QCOMPARE(f.station->sent, std::string("\x04"));
    QCOMPARE(f.log(), before);
  } else {
    QCOMPARE(f.log(), before);
  }
  // Only the Ctrl+D row sends anything. In every other row, the key is handled as a command or
  // dropped.
  if (effect != "byte 4") QCOMPARE(f.station->sent, std::string());  // never typed
  if (effect != "clear") QVERIFY(f.station->calls.empty());          // Ctrl+C never connects
}

// With Copy greyed because nothing is selected, Ctrl+C copies nothing and is not sent as a control
// byte either.
void MainWindowTest::greyedShortcutIsNeitherRunNorTyped() {
  AppFixture f;
  f.Activate();
  f.view().AppendProgramChars("abc");
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  f.app->UpdateCommandStates();
  QVERIFY(!f.action(CommandId::Copy)->isEnabled());  // nothing selected
  QTest::keyClick(&f.view(), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  QCOMPARE(f.station->sent, std::string());  // not byte 3 either
  QCOMPARE(f.log(), std::string("abc"));
}

void MainWindowTest::promptsInTheMessagePane() {
  AppFixture f;
  StatusPanes& panes = f.frame().panes();
  QWidget* connect = f.frame().toolBar()->widgetForAction(f.action(CommandId::Connect));
  // Pane 0 shows the command's prompt while the pointer is over the button, and "Ready" once it
  // leaves.
  Hover(connect, true);
  QCOMPARE(panes.paneText(0), QStringLiteral("Connect"));
  Hover(connect, false);
  QCOMPARE(panes.paneText(0), QStringLiteral("Ready"));
  QWidget* greyed = f.frame().toolBar()->widgetForAction(f.action(CommandId::SendDataBlock));
  // Hovering a greyed button still shows its prompt.
  Hover(greyed, true);
  QCOMPARE(panes.paneText(0), QStringLiteral("Send Data Block"));
  Hover(greyed, false);

  // A text the program put in pane 0 gives way to prompts, and then to "Ready".
  f.view().frontEnd().SetStatusPaneText(0, "Connection success\r\n");
  // The trailing "\r\n" the program sent does not show in the pane.
  QCOMPARE(panes.paneText(0), QStringLiteral("Connection success"));
  // With text on the clipboard, Paste is enabled on the Edit menu, as in
  // editItemsFollowSelectionAndClipboard.
  QGuiApplication::clipboard()->setText(QStringLiteral("x"));
  QMenu* edit = f.frame().menus()[1];
  edit->popup(QPoint(0, 0));
  // The active action is set only once the popup is on screen.
  QVERIFY(QTest::qWaitForWindowExposed(edit));
  edit->setActiveAction(f.action(CommandId::Paste));
  QCOMPARE(panes.paneText(0), QStringLiteral("Insert Clipboard contents"));
  edit->setActiveAction(f.action(CommandId::ClearScreen));
  QCOMPARE(panes.paneText(0), QStringLiteral("Create a new document"));
  edit->hide();
  // QTRY is used because pane 0 returns to "Ready" some time after the menu hides, not during
  // hide().
  QTRY_COMPARE(panes.paneText(0), QStringLiteral("Ready"));
}

void MainWindowTest::statusRequestLeavesOtherPanes() {
  AppFixture f;
  GuiFrontEnd& host = f.view().frontEnd();
  host.SetStatusPaneText(0, "zero");
  host.SetStatusPaneText(1, "Base 57600,8,0,0");
  host.SetStatusPaneText(2, "two");
  // Pane 1 is written twice, so the later "one" must replace "Base 57600,8,0,0". The write to pane
  // 3 must change neither panes 0 to 2 nor the indicator texts.
  host.SetStatusPaneText(1, "one");
  host.SetStatusPaneText(3, "no such pane");
  StatusPanes& panes = f.frame().panes();
  QCOMPARE(panes.paneText(0), QStringLiteral("zero"));
  QCOMPARE(panes.paneText(1), QStringLiteral("one"));
  QCOMPARE(panes.paneText(2), QStringLiteral("two"));
  QStringList indicators;
  for (const QLabel* label : panes.indicators()) indicators.append(label->text());
  QCOMPARE(indicators, (QStringList{"CAP", "NUM", "SCRL"}));
}

void MainWindowTest::paneTextsFitAtTheDefaultSize_data() {
  QTest::addColumn<QString>("pane0");
  QTest::addColumn<QString>("pane1");
  QTest::addColumn<QString>("pane2");
  // The widest progress text: the largest image, 4,456,448 bytes.
  QTest::newRow("progress") << "000440000H BYTE (100%)"
                            << "Base COM7,115200,8,0,0"
                            << "Download COM7:,115200,8,0,0";
  QTest::newRow("connection failure") << "Connection failure"
                                      << "Base COM255:,115200,8,2,2"
                                      << "Download COM255:,115200,8,2,2";
  // The prompt text comes from CommandPrompt, so the check follows any change to its wording. Pane
  // 2 is left empty in this row.
  QTest::newRow("exit prompt") << CommandPrompt(CommandId::Exit) << "Base COM7,115200,8,0,0"
                               << "";
}

void MainWindowTest::paneTextsFitAtTheDefaultSize() {
  QFETCH(QString, pane0);
  QFETCH(QString, pane1);
  QFETCH(QString, pane2);
  AppFixture f;
  QCOMPARE(f.frame().size(), QSize(670, 450));
  // ClippedPanes lists each pane whose text does not fit. The joined list becomes the failure
  // message.
  const QStringList clipped = ClippedPanes(f.frame().panes(), {pane0, pane1, pane2});
  QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1String("; "))));
}

void MainWindowTest::lockIndicatorsLightWithTheirKeys_data() {
  QTest::addColumn<bool>("known");
  QTest::addColumn<bool>("caps");
  QTest::addColumn<bool>("num");
  QTest::addColumn<bool>("scroll");
  QTest::addColumn<QList<bool>>("lit");
  QTest::newRow("not known") << false << true << true << true << QList<bool>{false, false, false};
  QTest::newRow("all off") << true << false << false << false << QList<bool>{false, false, false};
  QTest::newRow("caps lock") << true << true << false << false << QList<bool>{true, false, false};
  QTest::newRow("num and scroll") << true << false << true << true
                                  << QList<bool>{false, true, true};
}

void MainWindowTest::lockIndicatorsLightWithTheirKeys() {
  QFETCH(bool, known);
  QFETCH(bool, caps);
  QFETCH(bool, num);
  QFETCH(bool, scroll);
  QFETCH(QList<bool>, lit);
  // The panes are built on their own, without a window, so only ShowLockKeys sets the indicators.
  StatusPanes panes;
  panes.ShowLockKeys(LockKeys{true, true, true});  // from a state that differs in each row
  // nullopt stands for a platform that cannot report the keys. Every indicator must then be
  // greyed, even though the step before lit all three.
  panes.ShowLockKeys(known ? std::optional(LockKeys{caps, num, scroll}) : std::nullopt);
  QList<bool> shown;
  // An indicator counts as lit when its label is enabled.
  for (const QLabel* label : panes.indicators()) shown.append(label->isEnabled());
  QCOMPARE(shown, lit);
}

void MainWindowTest::lockIndicatorsStayGreyedWhereThePlatformTellsNothing() {
  // These checks pin the tests to the offscreen platform, where ReadLockKeys returns nothing. On
  // other platforms the result would depend on the keys of the machine running the tests.
  QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
  QCOMPARE(ReadLockKeys().has_value(), false);
  AppFixture f;
  f.app->UpdateCommandStates();
  for (const QLabel* label : f.frame().panes().indicators()) QVERIFY(!label->isEnabled());
}

void MainWindowTest::barsToggleWithTheirCheckMarks() {
  AppFixture f;
  QAction* toolbar = f.action(CommandId::ToggleToolbar);
  QAction* status = f.action(CommandId::ToggleStatusBar);
  // Both bars start shown. Each trigger flips a bar's visibility and its check mark together, and
  // the second round puts both back.
  QVERIFY(toolbar->isChecked() && status->isChecked());
  toolbar->trigger();
  QVERIFY(!f.frame().toolBar()->isVisible());
  QVERIFY(!toolbar->isChecked());
  status->trigger();
  QVERIFY(!f.frame().statusBar()->isVisible());
  QVERIFY(!status->isChecked());
  toolbar->trigger();
  status->trigger();
  QVERIFY(f.frame().toolBar()->isVisible() && toolbar->isChecked());
  QVERIFY(f.frame().statusBar()->isVisible() && status->isChecked());
}

void MainWindowTest::clearScreenEmptiesAndReconnects() {
  AppFixture f;
  f.view().AppendProgramChars("old text\n");
  f.station->calls.clear();
  // Clear screen empties the log and runs NewConnection once. The title stays the plain "Lorvane".
  f.action(CommandId::ClearScreen)->trigger();
  QCOMPARE(f.log(), std::string());
  QCOMPARE(f.station->calls, std::vector<std::string>{"NewConnection"});
  QCOMPARE(f.frame().windowTitle(), QStringLiteral("Lorvane"));
}

void MainWindowTest::closingNeverAsks() {
  AppFixture f;
  // With local echo on, the typed characters reach the log, so the document is modified both by
  // typing and by the paste.
  f.station->settingsValue.localEcho = 1;
  f.Activate();
  QTest::keyClicks(&f.view(), QStringLiteral("typed"));
  QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
  f.view().paste();
  QVERIFY(f.view().document()->isModified());
  // close() succeeds and no modal widget is left, so no question was asked about the modified log.
  QVERIFY(f.frame().close());
  QVERIFY(!f.frame().isVisible());
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// QTEST_MAIN creates the application and runs every private slot. The moc include supplies the
// meta-object code for the Q_OBJECT class declared in this .cpp.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

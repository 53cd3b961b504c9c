// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The language choice, and the windows in Japanese: the program's own translation and Qt's
// for its standard buttons, both loaded the way the program loads them.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/core_texts.h"
#include "app/gui_front_end.h"
#include "app/language.h"
#include "app/logo_list.h"
#include "app/logo_test_dlg.h"
#include "app/logo_view_dlg.h"
#include "app/logos_panel.h"
#include "app/port_setting_dialog.h"
#include "app/serial_settings_dialog.h"
#include "app/status_panes.h"
#include "support/app_fixture.h"
#include "support/config_home.h"
#include "support/image_fixtures.h"
#include "support/pane_fit.h"

using namespace lorvane;
using namespace lorvane::app;
using namespace lorvane::app::testing;
using lorvane::testing_support::LogoHeader16x4;
using lorvane::testing_support::ScopedConfigHome;

namespace {
// The Japanese product title. The window title, the Exit status tip, ProductTitle and one pane-fit
// row are all compared against it, so a new title translation needs only this constant changed.
const QString kJapaneseTitle = QStringLiteral("Lorvane ロゴ登録ツール");
}

class JapaneseTextsTest : public QObject {
  Q_OBJECT
 private slots:
  void languageChoice_data();
  void languageChoice();
  void initTestCase();
  void frameInJapanese();
  void serialPortSettingInJapanese();
  void portSettingInJapanese();
  void logoTestPrintInJapanese();
  void coreTextsInJapanese();
  void logosPanelInJapanese();
  void standardButtonsInJapanese();
  void paneTextsFitInJapanese_data();
  void paneTextsFitInJapanese();
};

void JapaneseTextsTest::languageChoice_data() {
  QTest::addColumn<QString>("option");
  QTest::addColumn<QStringList>("locale");  // LC_ALL, LC_MESSAGES, LANG
  QTest::addColumn<int>("language");        // -1: the option is refused
  const int en = int(Language::English), ja = int(Language::Japanese);
  // The rows trace the order of choice. With no option, the first non-empty of LC_ALL, LC_MESSAGES
  // and LANG decides. So {"", "C", "ja_JP.UTF-8"} gives English, because LC_MESSAGES is set and is
  // not Japanese, and LANG is never reached. A non-empty option beats all three.
  QTest::newRow("nothing set") << "" << QStringList{"", "", ""} << en;
  QTest::newRow("LANG Japanese") << "" << QStringList{"", "", "ja_JP.UTF-8"} << ja;
  QTest::newRow("LC_MESSAGES Japanese")
      << "" << QStringList{"", "ja_JP.eucJP", "en_US.UTF-8"} << ja;
  QTest::newRow("LC_MESSAGES English wins") << "" << QStringList{"", "C", "ja_JP.UTF-8"} << en;
  QTest::newRow("LC_ALL wins") << "" << QStringList{"ja_JP.UTF-8", "C", "C"} << ja;
  QTest::newRow("--lang en over the locale") << "en" << QStringList{"ja_JP.UTF-8", "", ""} << en;
  QTest::newRow("--lang ja over the locale") << "ja" << QStringList{"", "", "C"} << ja;
  QTest::newRow("--lang fr refused") << "fr" << QStringList{"", "", ""} << -1;
}

void JapaneseTextsTest::languageChoice() {
  QFETCH(QString, option);
  QFETCH(QStringList, locale);
  QFETCH(int, language);
  // The three locale strings go in as LC_ALL, LC_MESSAGES and LANG, in the column's order.
  const std::optional<Language> chosen = ChooseLanguage(option, {locale[0], locale[1], locale[2]});
  // An empty optional becomes -1, so the refused "fr" row compares as an int like the others.
  QCOMPARE(chosen ? int(*chosen) : -1, language);
}

void JapaneseTextsTest::initTestCase() {
  // QtTest calls initTestCase before any test function, whatever its place in the slot list, so
  // every function here, languageChoice included, runs with both the program's Japanese
  // translation and Qt's installed on the one application instance; a false return fails it.
  QVERIFY(InstallTranslations(*QCoreApplication::instance(), Language::Japanese));
}

void JapaneseTextsTest::frameInJapanese() {
  AppFixture f(Language::Japanese);
  QCOMPARE(f.frame().windowTitle(), kJapaneseTitle);
  QStringList titles;
  // The menu titles are gathered in menu-bar order, so the comparison checks their order as well
  // as their texts.
  for (const QAction* a : f.frame().menuBar()->actions()) titles.append(a->text());
  QCOMPARE(titles, (QStringList{"ファイル(&F)", "編集(&E)", "表示(&V)", "設定(&S)", "転送(&T)",
                                "ヘルプ(&H) "}));
  QCOMPARE(f.action(CommandId::Connect)->text(), QStringLiteral("ポート接続(&C)\tCtrl+C"));
  QCOMPARE(f.action(CommandId::ClearScreen)->text(),
           QStringLiteral("テキスト情報のクリア(&S)\tCtrl+N"));
  QCOMPARE(f.action(CommandId::About)->text(), QStringLiteral("バージョン情報(&A)"));
  QCOMPARE(f.action(CommandId::LoadImage)->statusTip(), QStringLiteral("ファイルの読込み"));
  QCOMPARE(f.action(CommandId::SerialSetting)->statusTip(),
           QStringLiteral("シリアルポートの設定変更"));
  // The Exit tip is built from kJapaneseTitle, so it follows any change to the title.
  QCOMPARE(f.action(CommandId::Exit)->statusTip(), kJapaneseTitle + QStringLiteral("を閉じる"));
  // Under Japanese, this status tip and the first pane's text are expected to stay in English.
  QCOMPARE(f.action(CommandId::SetPrinterMode)->statusTip(), QStringLiteral("Set Printer Mode"));
  QCOMPARE(f.frame().panes().paneText(0), QStringLiteral("Ready"));
}

void JapaneseTextsTest::paneTextsFitInJapanese_data() {
  QTest::addColumn<QString>("pane0");
  QTest::addColumn<QString>("pane2");
  // Each row pairs the longest texts the first and third panes are given. The middle pane gets the
  // same fixed text in both rows, and any pane that ClippedPanes reports fails the row.
  QTest::newRow("progress") << "000440000H BYTE (100%)"
                            << "Download COM7:,115200,8,0,0";
  QTest::newRow("exit prompt") << kJapaneseTitle + QStringLiteral("を閉じる")
                               << "Download COM7:,0,8,0,0";
}

void JapaneseTextsTest::paneTextsFitInJapanese() {
  QFETCH(QString, pane0);
  QFETCH(QString, pane2);
  AppFixture f(Language::Japanese);
  const QStringList clipped =
      ClippedPanes(f.frame().panes(), {pane0, QStringLiteral("Base COM7,115200,8,0,0"), pane2});
  // An empty list passes. Otherwise the reported panes, joined with "; ", become the failure
  // message.
  QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1String("; "))));
}

void JapaneseTextsTest::serialPortSettingInJapanese() {
  ConnectionSettings settings;
  SerialSettingForm form = MakeSerialSettingForm(settings, {"COM1"}, false);
  SerialSettingsDialog dialog(form);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("シリアルポート設定"));
  QStringList labels;
  // findChildren gives no promised order, so each label is looked for with contains, not by
  // position.
  for (const QLabel* label : dialog.findChildren<QLabel*>()) labels.append(label->text());
  for (const char* text : {"ポート(&P):", "ビット/秒(&B):", "データビット(&D):", "パリティ(&A):",
                           "ストップビット(&S):", "フロー制御(&L):"}) {
    QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
  }
  QCOMPARE(dialog.parityList()->itemText(0), QStringLiteral("なし"));
  QCOMPARE(dialog.parityList()->itemText(1), QStringLiteral("奇数"));
  QCOMPARE(dialog.parityList()->itemText(2), QStringLiteral("偶数"));
  QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("キャンセル"));
  // The OK button is expected to keep its English text while Cancel is translated.
  QCOMPARE(dialog.okButton()->text(), QStringLiteral("OK"));
}

void JapaneseTextsTest::portSettingInJapanese() {
  NewConnectionForm form = MakeNewConnectionForm({"COM1"}, 1);
  PortSettingDialog dialog(form);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("ポート設定"));
  QCOMPARE(dialog.modelList()->itemText(0), QStringLiteral("QN-T350シリーズ"));
  QCOMPARE(dialog.modelList()->itemText(1), QStringLiteral("その他モバイルプリンタ"));
  QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("キャンセル"));
  // The translated model names still choose the models.
  dialog.show();
  dialog.modelList()->setCurrentIndex(1);
  QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  QCOMPARE(form.modelIndex, 1);
}

void JapaneseTextsTest::logoTestPrintInJapanese() {
  LogoTestDlg dialog;
  QCOMPARE(dialog.windowTitle(), QStringLiteral("ロゴテスト印字"));
  QVERIFY(dialog.findChild<QLabel*>()->text() == QStringLiteral("ロゴ番号："));
  QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("キャンセル"));
}

void JapaneseTextsTest::coreTextsInJapanese() {
  QCOMPARE(
      CoreText("Do you print the logo? (Please push the YES button after the download.)"),
      QStringLiteral("登録したロゴを印字しますか？（ダウンロード終了後ボタンを押してください）"));
  QCOMPARE(CoreText("Up to 60 logos can be registered."),
           QStringLiteral("ロゴの登録数は最大60個までです。"));
  // Log-style line breaks around a text do not stop it being found; unknown texts stay English.
  QCOMPARE(CoreText("\r\nUp to 60 logos can be registered.\r\n"),
           QStringLiteral("ロゴの登録数は最大60個までです。"));
  QCOMPARE(CoreText("File not found."), QStringLiteral("File not found."));
  QCOMPARE(ProductTitle(), kJapaneseTitle);
}

void JapaneseTextsTest::logosPanelInJapanese() {
  ScopedConfigHome home;
  AppFixture f(Language::Japanese);
  // One 16 x 4 logo named a.bmp, with data appended after its header. The version and paper
  // settings are set before UpdateCommandStates, which brings the fake station's state into the
  // panel.
  f.station->logosValue = {{"a.bmp", LogoHeader16x4()}};
  f.station->logosValue[0].pcx.insert(f.station->logosValue[0].pcx.end(),
                                      {0xC4, 0xFF, 0xC4, 0xFF, 0xC4, 0xFF, 0xC4, 0xFF});
  f.station->logosVersionValue = 1;
  // The paper is 8 dots wide without fitting, so the 16-dot logo is listed as wider than the paper
  // in the check column.
  f.station->paperValue = {8, false};
  f.app->UpdateCommandStates();
  LogosPanel& panel = f.app->logosPanel();
  QCOMPARE(panel.windowTitle(), QStringLiteral("ロゴ一覧"));
  QCOMPARE(f.action(CommandId::ToggleLogosPanel)->text(), QStringLiteral("ロゴ一覧(&L)"));
  QCOMPARE(f.action(CommandId::ToggleLogosPanel)->statusTip(),
           QStringLiteral("読み込んだロゴの一覧、順番と用紙幅の表示/非表示"));
  QCOMPARE(panel.paperList()->itemText(0), QStringLiteral("なし"));
  // In the paper list, index 0 is the no-paper entry, index 2 is 80 mm and index 4 lets the user
  // give a dot count.
  QCOMPARE(panel.paperList()->itemText(2), QStringLiteral("80 mm / 576 ドット"));
  QCOMPARE(panel.paperList()->itemText(4), QStringLiteral("ドット数を指定"));
  QCOMPARE(panel.fitBox()->text(), QStringLiteral("画像を用紙幅に合わせる"));
  QCOMPARE(panel.removeButton()->text(), QStringLiteral("削除"));
  QCOMPARE(panel.upButton()->text(), QStringLiteral("上へ"));
  QCOMPARE(panel.downButton()->text(), QStringLiteral("下へ"));
  QCOMPARE(panel.list()->headerItem()->text(2), QStringLiteral("ファイル名"));
  QCOMPARE(panel.list()->topLevelItem(0)->text(5), QStringLiteral("用紙幅を超えています"));
  // The sizes in millimetres are the dot counts at 8 dots per millimetre: 16 / 8 = 2.0 and 4 / 8 =
  // 0.5.
  QCOMPARE(panel.list()->topLevelItem(0)->text(3), QStringLiteral("16 x 4 ドット\n2.0 x 0.5 mm"));
  // OpenViewer returns a pointer, so it is checked for null before the viewer's texts are read.
  LogoViewDlg* viewer = panel.OpenViewer(0);
  QVERIFY(viewer != nullptr);
  QCOMPARE(viewer->windowTitle(), QStringLiteral("ロゴ a.bmp"));
  QCOMPARE(viewer->zoomInButton()->text(), QStringLiteral("拡大"));
  QCOMPARE(viewer->actualSizeButton()->text(), QStringLiteral("実寸表示"));
}

void JapaneseTextsTest::standardButtonsInJapanese() {
  // This box draws its Yes and No texts from Qt's own translation, which was installed next to the
  // program's at the start.
  QMessageBox box(QMessageBox::Warning, ProductTitle(),
                  CoreText("Up to 60 logos can be registered."),
                  QMessageBox::Yes | QMessageBox::No);
  // contains is used rather than equality, so extra characters that Qt adds to a button text, such
  // as an accelerator, do not fail the check.
  QVERIFY(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("はい")));
  QVERIFY(box.button(QMessageBox::No)->text().contains(QStringLiteral("いいえ")));
}

QTEST_MAIN(JapaneseTextsTest)
#include "japanese_texts_test.moc"

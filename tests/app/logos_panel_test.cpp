// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The Logos panel over a stand-in station: what each row shows, the thumbnail as the logo's
// dots, the mark of a logo wider than the paper, the paper choice, the buttons, keys and
// drags that ask the station to remove and move logos, files dropped on the window, the
// 1:1 view, and the View menu item whose state the settings file keeps.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "app/dot_pixmaps.h"
#include "app/logo_list.h"
#include "app/logo_view_dlg.h"
#include "app/logos_panel.h"
#include "config/paper_settings.h"
#include "imaging/dot_image.h"
#include "imaging/download_image.h"
#include "imaging/logo_converter.h"
#include "imaging/logo_slots.h"
#include "support/app_fixture.h"
#include "support/config_home.h"
#include "support/drops.h"
#include "support/image_fixtures.h"

using namespace lorvane;
using namespace lorvane::app;
using namespace lorvane::app::testing;
using namespace lorvane::testing_support;

namespace {

// A logo made by the converter from a picture of the given size.
LoadedLogo Logo(const std::string& name, int width, int height) {
  const Picture p = Picture24(width, height, [](int x, int y) {
    return Rgb{uint8_t(x * 11 + y * 3), uint8_t(y * 40), uint8_t((x ^ y) * 7)};
  });
  std::vector<uint8_t> pcx(kAreaSize);
  const Result<size_t> size = ConvertToLogo(p.header, p.pixels, pcx);
  pcx.resize(size.ok() ? size.value() : 0);
  return {name, pcx};
}

DotImage DotsOf(const LoadedLogo& logo) {
  return std::get<DotImage>(RenderLogo(logo.pcx));
}

// The panel of a window over a fake station holding three logos, shown.
struct PanelFixture {
  PanelFixture() {
    station->logosValue = {Logo("small.bmp", 40, 12), Logo("wide.png", 500, 30),
                           Logo("tall.jpg", 90, 200)};
    station->logosVersionValue = 1;
    app.action(CommandId::ToggleLogosPanel)->setChecked(true);
    app.app->UpdateCommandStates();
  }
  LogosPanel& panel() const { return app.app->logosPanel(); }
  QTreeWidgetItem* row(int i) const { return panel().list()->topLevelItem(i); }
  void Select(int i) {
    panel().list()->setCurrentItem(row(i));
    app.app->UpdateCommandStates();
  }

  ScopedConfigHome home;
  AppFixture app;
  FakeStation* station = app.station;
};

}  // namespace

class LogosPanelTest : public QObject {
  Q_OBJECT
 private slots:
  void rowsShowEachLogoInOrder();
  void thumbnailIsTheLogosDots();
  void widerThanThePaperIsMarked();
  void paperChoiceGoesToTheStation();
  void buttonsKeysAndDragsAskTheStation();
  void editsWaitWhileADownloadRuns();
  void filesDroppedOnTheWindowAreLoadedInOrder();
  void doubleClickShowsTheLogoDotForDot();
  void viewMenuShowsThePanelAndTheFileKeepsIt();
};

void LogosPanelTest::rowsShowEachLogoInOrder() {
  PanelFixture f;
  QVERIFY(f.panel().isVisible());
  QCOMPARE(f.panel().list()->topLevelItemCount(), 3);
  const QStringList expected[] = {
      {"0", "", "small.bmp", "40 x 12 dots\n5.0 x 1.5 mm", "", ""},
      {"1", "", "wide.png", "500 x 30 dots\n62.5 x 3.8 mm", "", ""},
      {"2", "", "tall.jpg", "90 x 200 dots\n11.3 x 25.0 mm", "", ""},
  };
  for (int i = 0; i < 3; ++i) {
    QStringList texts;
    for (int c = 0; c < f.panel().list()->columnCount(); ++c) texts.append(f.row(i)->text(c));
    QStringList want = expected[i];
    want[4] = QString::number(UsedBlocks(f.station->logosValue[size_t(i)].pcx.size()));
    QCOMPARE(texts, want);
    QVERIFY(f.row(i)->icon(2).isNull());  // no mark without a paper width
  }
  // A change of the station's logos shows at the next idle update.
  f.station->logosValue.erase(f.station->logosValue.begin());
  ++f.station->logosVersionValue;
  f.app.app->UpdateCommandStates();
  QCOMPARE(f.panel().list()->topLevelItemCount(), 2);
  QCOMPARE(f.row(0)->text(2), QStringLiteral("wide.png"));
  QCOMPARE(f.row(0)->text(0), QStringLiteral("0"));
}

void LogosPanelTest::thumbnailIsTheLogosDots() {
  PanelFixture f;
  // 40 x 12 fits the box: the thumbnail is the dots themselves, pixel for pixel.
  const QImage thumb = f.row(0)
                           ->icon(1)
                           .pixmap(LogosPanel::kThumbnailBox)
                           .toImage()
                           .convertToFormat(QImage::Format_Grayscale8);
  const DotImage dots = DotsOf(f.station->logosValue[0]);
  QCOMPARE(thumb.size(), QSize(40, 12));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 40; ++x)
      QCOMPARE(thumb.pixelColor(x, y).value() < 128, dots.IsBlack(uint32_t(x), uint32_t(y)));
  // Larger ones are scaled down into the box with their proportions kept.
  QCOMPARE(f.row(1)->icon(1).pixmap(LogosPanel::kThumbnailBox).size(), QSize(96, 5));
  QCOMPARE(f.row(2)->icon(1).pixmap(LogosPanel::kThumbnailBox).size(), QSize(14, 32));
}

void LogosPanelTest::widerThanThePaperIsMarked() {
  PanelFixture f;
  QCOMPARE(f.row(1)->text(5), QString());  // no paper width set
  f.station->paperValue = {384, false};
  f.app.app->UpdateCommandStates();
  QCOMPARE(f.row(0)->text(5), QString());
  QCOMPARE(f.row(1)->text(5), QStringLiteral("Wider than the paper"));
  QCOMPARE(f.row(1)->foreground(5).color(), QColor(0xC0, 0, 0));
  QVERIFY(!f.row(1)->icon(2).isNull());  // the warning sign before the name
  QCOMPARE(f.row(1)->toolTip(5),
           QStringLiteral("500 dots on paper 384 dots wide: the printer cuts it off"));
  QCOMPARE(f.row(2)->text(5), QString());
  QVERIFY(f.row(2)->icon(2).isNull());
  QCOMPARE(f.panel().paperList()->currentIndex(), 1);  // the choice follows the station
  f.station->paperValue = {90, false};
  f.app.app->UpdateCommandStates();
  QCOMPARE(f.row(2)->text(5), QString());  // exactly as wide fits
  QCOMPARE(f.row(1)->text(5), QStringLiteral("Wider than the paper"));
  QCOMPARE(f.panel().paperList()->currentIndex(), int(PaperForm::kOtherDots));
  QCOMPARE(f.panel().dotsBox()->value(), 90);
  QVERIFY(f.panel().dotsBox()->isEnabled());
}

void LogosPanelTest::paperChoiceGoesToTheStation() {
  PanelFixture f;
  QComboBox* list = f.panel().paperList();
  QCOMPARE(list->count(), 5);
  QCOMPARE(list->itemText(0), QStringLiteral("None"));
  QCOMPARE(list->itemText(1), QStringLiteral("58 mm / 384 dots"));
  QCOMPARE(list->itemText(2), QStringLiteral("80 mm / 576 dots"));
  QCOMPARE(list->itemText(3), QStringLiteral("112 mm / 832 dots"));
  QCOMPARE(list->itemText(4), QStringLiteral("Number of dots"));
  QVERIFY(!f.panel().dotsBox()->isEnabled());
  list->setCurrentIndex(2);
  f.panel().fitBox()->setChecked(true);
  list->setCurrentIndex(4);
  f.panel().dotsBox()->setValue(500);
  list->setCurrentIndex(0);
  const std::vector<PaperSettings> expected{
      {576, false}, {576, true}, {576, true}, {500, true}, {0, true}};
  QCOMPARE(f.station->paperChanges.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) QVERIFY(f.station->paperChanges[i] == expected[i]);
}

void LogosPanelTest::buttonsKeysAndDragsAskTheStation() {
  PanelFixture f;
  f.Select(1);
  QVERIFY(f.panel().removeButton()->isEnabled());
  QTest::mouseClick(f.panel().removeButton(), Qt::LeftButton);
  QTest::mouseClick(f.panel().upButton(), Qt::LeftButton);
  QTest::mouseClick(f.panel().downButton(), Qt::LeftButton);
  LogoList* list = f.panel().list();
  QTest::keyClick(list, Qt::Key_Delete);
  QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
  QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
  // Row 2 dragged onto row 0 takes its place; dropped below the rows, the last place.
  QVERIFY(
      DropOn(list->viewport(), LogoList::RowDragData(2), list->visualItemRect(f.row(0)).center()));
  QVERIFY(DropOn(list->viewport(), LogoList::RowDragData(0), {5, list->viewport()->height() - 2}));
  // The selection goes with a moved logo, so each move starts where the last one ended.
  const std::vector<std::string> expected{"RemoveLogo 1", "MoveLogo 1 0", "MoveLogo 0 1",
                                          "RemoveLogo 1", "MoveLogo 1 0", "MoveLogo 0 1",
                                          "MoveLogo 2 0", "MoveLogo 0 2"};
  std::vector<std::string> edits = f.station->calls;
  edits.erase(edits.begin());  // the start's NewConnection
  QCOMPARE(edits, expected);
  // The first row cannot go up, the last not down.
  f.Select(0);
  QVERIFY(!f.panel().upButton()->isEnabled());
  QVERIFY(f.panel().downButton()->isEnabled());
  f.Select(2);
  QVERIFY(f.panel().upButton()->isEnabled());
  QVERIFY(!f.panel().downButton()->isEnabled());
}

void LogosPanelTest::editsWaitWhileADownloadRuns() {
  PanelFixture f;
  f.station->enablesValue.loadImage = 0;
  f.Select(1);
  QVERIFY(!f.panel().removeButton()->isEnabled());
  QVERIFY(!f.panel().upButton()->isEnabled());
  QVERIFY(!f.panel().downButton()->isEnabled());
  QVERIFY(!DropOn(f.app.view().viewport(), FileDrag({"/tmp/a.png"})));
  QVERIFY(f.station->droppedFiles.empty());
  f.station->enablesValue.loadImage = 1;
  f.app.app->UpdateCommandStates();
  QVERIFY(f.panel().removeButton()->isEnabled());
}

void LogosPanelTest::filesDroppedOnTheWindowAreLoadedInOrder() {
  PanelFixture f;
  const QStringList files{"/tmp/b.png", "/tmp/a.bmp", "/tmp/notes.txt"};
  QVERIFY(DropOn(f.app.view().viewport(), FileDrag(files)));
  QVERIFY(DropOn(&f.app.frame(), FileDrag({"/tmp/c.jpg"})));
  QVERIFY(DropOn(f.panel().list()->viewport(), FileDrag({"/tmp/d.pcx"})));
  // Not files on this machine: not taken, and the log does not take them as text either.
  QVERIFY(
      !DropOn(f.app.view().viewport(), FileDrag({"/tmp/e.png", "http://example.invalid/f.png"})));
  const std::vector<std::vector<std::string>> expected{
      {"/tmp/b.png", "/tmp/a.bmp", "/tmp/notes.txt"}, {"/tmp/c.jpg"}, {"/tmp/d.pcx"}};
  QCOMPARE(f.station->droppedFiles, expected);
  QCOMPARE(f.app.log(), std::string());
}

void LogosPanelTest::doubleClickShowsTheLogoDotForDot() {
  PanelFixture f;
  LogoList* list = f.panel().list();
  const QRect cell = list->visualItemRect(f.row(2));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  LogoViewDlg* viewer = f.panel().findChild<LogoViewDlg*>();
  QVERIFY(viewer != nullptr);
  QVERIFY(viewer->isVisible());
  QCOMPARE(viewer->zoom(), 1);
  const QImage shown = viewer->shown().toImage();
  QCOMPARE(shown.size(), QSize(90, 200));  // one screen pixel a dot
  const DotImage dots = DotsOf(f.station->logosValue[2]);
  int wrong = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 90; ++x)
      wrong += (qGray(shown.pixel(x, y)) < 128) != dots.IsBlack(uint32_t(x), uint32_t(y));
  QCOMPARE(wrong, 0);
  viewer->ZoomIn();
  viewer->ZoomIn();
  QCOMPARE(viewer->zoom(), 3);
  QCOMPARE(viewer->shown().size(), QSize(270, 600));
  QCOMPARE(viewer->shown().toImage().pixel(3 * 17 + 2, 3 * 101 + 1), shown.pixel(17, 101));
  QTest::mouseClick(viewer->zoomOutButton(), Qt::LeftButton);
  QCOMPARE(viewer->zoom(), 2);
  QTest::mouseClick(viewer->actualSizeButton(), Qt::LeftButton);
  QCOMPARE(viewer->zoom(), 1);
  QVERIFY(!viewer->zoomOutButton()->isEnabled());
  QCOMPARE(f.panel().OpenViewer(7), nullptr);
}

void LogosPanelTest::viewMenuShowsThePanelAndTheFileKeepsIt() {
  ScopedConfigHome home;
  {
    AppFixture app;
    QAction* toggle = app.action(CommandId::ToggleLogosPanel);
    QVERIFY(!app.app->logosPanel().isVisible());  // hidden until asked for
    QVERIFY(!toggle->isChecked());
    toggle->trigger();
    QVERIFY(app.app->logosPanel().isVisible());
    QCOMPARE(LoadLogosPanelState(), (LogosPanelState{true, 2}));
    app.frame().addDockWidget(Qt::BottomDockWidgetArea, &app.app->logosPanel());
    QCOMPARE(LoadLogosPanelState(), (LogosPanelState{true, 8}));
  }
  {
    AppFixture app;  // the next start finds it where it was
    QVERIFY(app.app->logosPanel().isVisible());
    QCOMPARE(app.frame().dockWidgetArea(&app.app->logosPanel()), Qt::BottomDockWidgetArea);
    app.app->logosPanel().close();  // its own close button
    QVERIFY(!app.action(CommandId::ToggleLogosPanel)->isChecked());
    QCOMPARE(LoadLogosPanelState(), (LogosPanelState{false, 8}));
  }
}

QTEST_MAIN(LogosPanelTest)
#include "logos_panel_test.moc"

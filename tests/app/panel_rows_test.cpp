// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The Logos panel's rows as a view of the station's logos, over a stand-in station: rows
// follow a move or a removal by moving or deleting their items (a row keeps its item and
// the thumbnail it rendered), a change of the paper width touches only the marks,
// thumbnails show dots (one pixel a dot, or a whole factor smaller in black and white
// pixels of the same share), the larger thumbnails, what an empty panel says, the greyed
// dots box, and row drags: a row of this panel reorders it, a row of another window (another
// run of the program) is refused.
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <cstdio>
#include <map>

#include "app/kept_logos.h"
#include "app/logo_list.h"
#include "app/logos_panel.h"
#include "config/paper_settings.h"
#include "support/app_fixture.h"
#include "support/config_home.h"
#include "support/dot_logos.h"
#include "support/drops.h"
#include "support/tree_columns.h"

using namespace lorvane;
using namespace lorvane::app;
using namespace lorvane::app::testing;
using namespace lorvane::testing_support;

namespace {

// Six logos named A to F, each with dots of its own, 100 to 200 dots wide.
std::map<char, LoadedLogo> SixLogos() {
  std::map<char, LoadedLogo> logos;
  for (char name = 'A'; name <= 'F'; ++name) {
    const int n = name - 'A' + 2;
    logos[name] = DotsLogo(std::string(1, name) + ".pcx", 60 + 20 * n, 20 + 3 * n,
                           [n](int x, int y) { return (x / n + y) % 3 == 0; });
  }
  return logos;
}

// The window over a fake station, its panel shown.
struct RowsFixture {
  RowsFixture() {
    app.action(CommandId::ToggleLogosPanel)->setChecked(true);
    app.app->UpdateCommandStates();
  }
  LogosPanel& panel() const { return app.app->logosPanel(); }
  LogoList& list() const { return *panel().list(); }
  int rendered() const { return app.app->keptLogos().thumbnailsRendered(); }
  // The station holds `order` (letters of `logos`), as after a change of its own.
  void Hold(const std::string& order, const std::map<char, LoadedLogo>& logos) {
    station->logosValue.clear();
    for (char name : order) station->logosValue.push_back(logos.at(name));
    ++station->logosVersionValue;
    app.app->UpdateCommandStates();
  }
  std::string Shown() const {
    std::string names;
    for (const QString& name : ColumnTexts(list(), LogoList::kName))
      names += name.left(1).toStdString();
    return names;
  }
  // Paints the rows, as the window does when they show.
  void Paint() const { list().grab(); }

  ScopedConfigHome home;
  AppFixture app;
  FakeStation* station = app.station;
};

// The share of black pixels in `image`; -1 when it holds a pixel neither black nor white.
double BlackShare(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  int black = 0;
  for (int y = 0; y < rgb.height(); ++y) {
    for (int x = 0; x < rgb.width(); ++x) {
      const QRgb p = rgb.pixel(x, y);
      if (p == qRgb(0, 0, 0)) {
        ++black;
      } else if (p != qRgb(255, 255, 255)) {
        return -1;
      }
    }
  }
  return double(black) / (rgb.width() * rgb.height());
}

}  // namespace

class PanelRowsTest : public QObject {
  Q_OBJECT
 private slots:
  void rowsFollowTheStationByMovingTheirItems_data();
  void rowsFollowTheStationByMovingTheirItems();
  void paperWidthTouchesOnlyTheMarks();
  void thumbnailsShowTheDots_data();
  void thumbnailsShowTheDots();
  void ctrlWheelAndTheListMenuChooseLargerThumbnails();
  void emptyPanelSaysHowToAddLogos();
  void greyedDotsBoxShowsTheWidthChosen_data();
  void greyedDotsBoxShowsTheWidthChosen();
  void rowDragsReorderOnlyThisPanel();
};

void PanelRowsTest::rowsFollowTheStationByMovingTheirItems_data() {
  QTest::addColumn<QString>("after");
  QTest::addColumn<int>("itemsMoved");   // taken out and put back in another place
  QTest::addColumn<int>("itemsGone");    // removed logos
  QTest::addColumn<int>("itemsAdded");   // new logos, rendered when they show
  QTest::newRow("first to last") << "BCDEA" << 1 << 0 << 0;
  QTest::newRow("last to first") << "EABCD" << 1 << 0 << 0;
  QTest::newRow("two swapped") << "ADCBE" << 2 << 0 << 0;
  QTest::newRow("one removed") << "ABDE" << 0 << 1 << 0;
  QTest::newRow("second to last") << "ACDEB" << 1 << 0 << 0;
  QTest::newRow("one added") << "ABCDEF" << 0 << 0 << 1;
  QTest::newRow("one removed, one added") << "ABCEF" << 0 << 1 << 1;
  QTest::newRow("reversed") << "EDCBA" << 4 << 0 << 0;
  QTest::newRow("all gone") << "" << 0 << 5 << 0;
}

void PanelRowsTest::rowsFollowTheStationByMovingTheirItems() {
  QFETCH(QString, after);
  QFETCH(int, itemsMoved);
  QFETCH(int, itemsGone);
  QFETCH(int, itemsAdded);
  const auto logos = SixLogos();
  RowsFixture f;
  f.Hold("ABCDE", logos);
  f.Paint();
  QCOMPARE(f.rendered(), 5);
  std::map<char, QTreeWidgetItem*> items;
  for (int i = 0; i < 5; ++i) items['A' + i] = f.list().topLevelItem(i);
  QAbstractItemModel* model = f.list().model();
  QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
  QSignalSpy reset(model, &QAbstractItemModel::modelReset);

  f.Hold(after.toStdString(), logos);
  f.Paint();

  QCOMPARE(f.Shown(), after.toStdString());
  for (int i = 0; i < f.list().topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = f.list().topLevelItem(i);
    const char name = after[i].toLatin1();
    if (items.contains(name)) QCOMPARE(row, items[name]);  // the same item, not a new one
    QCOMPARE(row->text(LogoList::kIndex), QString::number(i));
  }
  QCOMPARE(inserted.size(), itemsMoved + itemsAdded);
  QCOMPARE(removed.size(), itemsMoved + itemsGone);
  QCOMPARE(reset.size(), 0);
  QCOMPARE(f.rendered(), 5 + itemsAdded);  // nothing rendered again
}

void PanelRowsTest::paperWidthTouchesOnlyTheMarks() {
  const auto logos = SixLogos();
  RowsFixture f;
  f.Hold("ABCDE", logos);
  f.Paint();
  const int renderedBefore = f.rendered();
  QTreeWidgetItem* first = f.list().topLevelItem(0);
  QSignalSpy removed(f.list().model(), &QAbstractItemModel::rowsRemoved);
  QSignalSpy changed(f.list().model(), &QAbstractItemModel::dataChanged);
  f.station->paperValue = {130, false};
  f.app.app->UpdateCommandStates();
  f.Paint();
  QStringList marks;
  for (int i = 0; i < 5; ++i) marks.append(f.list().topLevelItem(i)->text(LogoList::kPaper));
  const QString wider = QStringLiteral("Wider than the paper");
  QCOMPARE(marks, (QStringList{"", "", wider, wider, wider}));
  QCOMPARE(f.list().topLevelItem(0), first);
  QCOMPARE(removed.size(), 0);
  QVERIFY(!changed.isEmpty());
  QCOMPARE(f.rendered(), renderedBefore);
  // Back to no paper width: the marks go, colour and sign with them.
  f.station->paperValue = {0, false};
  f.app.app->UpdateCommandStates();
  for (int i = 0; i < 5; ++i) {
    QTreeWidgetItem* row = f.list().topLevelItem(i);
    QCOMPARE(row->text(LogoList::kPaper), QString());
    QVERIFY(row->icon(LogoList::kName).isNull());
    QVERIFY(!row->data(LogoList::kName, Qt::ForegroundRole).isValid());
  }
}

void PanelRowsTest::thumbnailsShowTheDots_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::addColumn<bool>("large");
  QTest::addColumn<int>("pattern");  // 0 solid, 1 every other dot, 2 one dot in four
  QTest::addColumn<QSize>("shown");
  QTest::newRow("fits: one pixel a dot") << 40 << 12 << false << 1 << QSize(40, 12);
  QTest::newRow("wide: a sixth") << 500 << 30 << false << 1 << QSize(84, 5);
  QTest::newRow("tall: a seventh") << 90 << 200 << false << 2 << QSize(13, 29);
  QTest::newRow("wide, large: a third") << 500 << 30 << true << 2 << QSize(167, 10);
  QTest::newRow("solid, a sixth") << 576 << 120 << false << 0 << QSize(96, 20);
  QTest::newRow("fits the large box exactly") << 192 << 64 << true << 1 << QSize(192, 64);
}

void PanelRowsTest::thumbnailsShowTheDots() {
  QFETCH(int, width);
  QFETCH(int, height);
  QFETCH(bool, large);
  QFETCH(int, pattern);
  QFETCH(QSize, shown);
  const DotFn dots[] = {[](int, int) { return true; },
                        [](int x, int y) { return (x + y) % 2 == 0; },
                        [](int x, int y) { return x % 2 == 0 && y % 2 == 0; }};
  const double share[] = {1.0, 0.5, 0.25};
  RowsFixture f;
  f.station->logosValue = {DotsLogo("logo.pcx", width, height, dots[pattern])};
  ++f.station->logosVersionValue;
  f.app.app->UpdateCommandStates();
  f.list().SetThumbnailBox(large ? LogoList::kLargeThumbnails : LogoList::kSmallThumbnails);
  const QPixmap thumbnail = f.list().ThumbnailAt(f.list().model()->index(0, LogoList::kThumbnail));
  QCOMPARE(thumbnail.deviceIndependentSize().toSize(), shown);
  const QImage image = thumbnail.toImage();
  const double black = BlackShare(image);
  QVERIFY2(black >= 0, "a pixel is neither black nor white");
  QVERIFY2(std::abs(black - share[pattern]) < 0.06, qPrintable(QString::number(black)));
  if (shown == QSize(width, height)) {  // dot for dot
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        QCOMPARE(image.pixel(x, y) == qRgb(0, 0, 0), dots[pattern](x, y));
  }
}

void PanelRowsTest::ctrlWheelAndTheListMenuChooseLargerThumbnails() {
  RowsFixture f;
  f.Hold("AB", SixLogos());
  LogoList& list = f.list();
  const int smallRow = list.visualItemRect(list.topLevelItem(0)).height();
  const QPointF at(10, 10);
  QWheelEvent up(at, list.viewport()->mapToGlobal(at), {}, {0, 120}, Qt::NoButton,
                 Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(list.viewport(), &up);
  QCOMPARE(list.thumbnailBox(), LogoList::kLargeThumbnails);
  QTRY_VERIFY(list.visualItemRect(list.topLevelItem(0)).height() > smallRow);
  QAction* large = list.actions().value(0);
  QVERIFY(large != nullptr && large->isChecked());
  large->trigger();  // the list's menu item takes it back
  QCOMPARE(list.thumbnailBox(), LogoList::kSmallThumbnails);
  // The wheel without Ctrl scrolls and leaves the size alone.
  QWheelEvent plain(at, list.viewport()->mapToGlobal(at), {}, {0, 120}, Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(list.viewport(), &plain);
  QCOMPARE(list.thumbnailBox(), LogoList::kSmallThumbnails);
}

void PanelRowsTest::emptyPanelSaysHowToAddLogos() {
  RowsFixture f;
  LogoList& list = f.list();
  QVERIFY(list.emptyHint().contains(QStringLiteral("Drop")));
  QVERIFY(list.emptyHint().contains(QStringLiteral("Add pictures")));
  // Text is drawn in the middle of the empty list, and no longer once a logo is there.
  const auto inkInTheMiddle = [&] {
    const QImage shown = list.viewport()->grab().toImage();
    const QRect middle(0, shown.height() / 3, shown.width(), shown.height() / 3);
    const QRgb paper = shown.pixel(1, shown.height() - 2);
    for (int y = middle.top(); y <= middle.bottom(); ++y)
      for (int x = middle.left(); x <= middle.right(); ++x)
        if (shown.pixel(x, y) != paper) return true;
    return false;
  };
  QVERIFY(inkInTheMiddle());
  f.Hold("A", SixLogos());
  QVERIFY(list.viewport()->height() > 3 * list.visualItemRect(list.topLevelItem(0)).bottom());
  QVERIFY(!inkInTheMiddle());
}

void PanelRowsTest::greyedDotsBoxShowsTheWidthChosen_data() {
  QTest::addColumn<uint>("paperDots");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<bool>("editable");
  QTest::newRow("no paper width") << 0u << "" << false;
  QTest::newRow("58 mm") << 384u << "384 dots" << false;
  QTest::newRow("112 mm") << 832u << "832 dots" << false;
  QTest::newRow("a number of dots") << 500u << "500 dots" << true;
}

void PanelRowsTest::greyedDotsBoxShowsTheWidthChosen() {
  QFETCH(uint, paperDots);
  QFETCH(QString, shown);
  QFETCH(bool, editable);
  RowsFixture f;
  f.station->paperValue = {paperDots, false};
  f.app.app->UpdateCommandStates();
  QSpinBox* dots = f.panel().dotsBox();
  QCOMPARE(dots->text().trimmed(), shown);
  QCOMPARE(dots->isEnabled(), editable);
  // Choosing a number of dots starts from the width shown, or the usual one after none.
  f.panel().paperList()->setCurrentIndex(PaperForm::kOtherDots);
  QCOMPARE(f.station->paperValue.widthDots, paperDots == 0 ? 576u : paperDots);
  QVERIFY(dots->isEnabled());
}

void PanelRowsTest::rowDragsReorderOnlyThisPanel() {
  RowsFixture f;
  f.Hold("ABC", SixLogos());
  LogoList& list = f.list();
  f.station->calls.clear();
  // A row dragged from another window: that window is another run of this program, which
  // tells here what its drag carries.
  QProcess other;
  other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--row-drag-data")});
  QVERIFY(other.waitForFinished(30000));
  QCOMPARE(other.exitCode(), 0);
  auto* foreign = new QMimeData;
  for (const QByteArray& line : other.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() == 2) foreign->setData(QString::fromLatin1(parts[0]), QByteArray::fromBase64(parts[1]));
  }
  QVERIFY(!foreign->formats().isEmpty());
  const QPoint onFirstRow = list.visualItemRect(list.topLevelItem(0)).center();
  QVERIFY(!DropOn(list.viewport(), foreign, onFirstRow));
  QVERIFY(f.station->calls.empty());
  // The same row of this panel takes the place it is dropped on.
  QVERIFY(DropOn(list.viewport(), LogoList::RowDragData(2), onFirstRow));
  QCOMPARE(f.station->calls, std::vector<std::string>{"MoveLogo 2 0"});
}

// With --row-drag-data, the program only tells what a drag of its row 2 carries, one
// "format base64" line a format, as another window of the program would offer it.
int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc == 2 && QByteArray(argv[1]) == "--row-drag-data") {
    const std::unique_ptr<QMimeData> mime(LogoList::RowDragData(2));
    for (const QString& format : mime->formats())
      std::printf("%s %s\n", qPrintable(format), mime->data(format).toBase64().constData());
    return 0;
  }
  PanelRowsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "panel_rows_test.moc"

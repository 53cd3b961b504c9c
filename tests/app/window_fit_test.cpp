// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// A window that fits what it shows, on a screen of a common laptop's size (1366 x 768):
// with the Logos panel open at the first start, the window is wide enough for the log's
// listing (62 columns on one line) beside the panel, and stays on the screen; the panel's
// columns hold their texts in English and Japanese; the log keeps its room while the
// separator is dragged and while the window allows; with the panel hidden the window keeps
// its 670 x 450. Also: the 1:1 view centres a small logo, and the Port Setting dialog lines
// its labels up.
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryFile>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "app/language.h"
#include "app/logo_list.h"
#include "app/logo_view_dlg.h"
#include "app/logos_panel.h"
#include "app/port_setting_dialog.h"
#include "app/terminal_view.h"
#include "config/dialog_forms.h"
#include "config/paper_settings.h"
#include "support/app_fixture.h"
#include "support/config_home.h"
#include "support/dot_logos.h"

using namespace lorvane;
using namespace lorvane::app;
using namespace lorvane::app::testing;
using namespace lorvane::testing_support;

namespace {

constexpr QSize kScreen{1366, 768};

// The window at its first start with the panel open (or not), over a fake station that
// holds logos whose texts are the longest usual ones, one of them wider than the paper.
struct FirstStart {
  explicit FirstStart(Language language, bool panelShown = true)
      : panelSaved(SaveLogosPanelState({panelShown, LogosPanelState::kRight})), app(language) {
    const auto some = [](int x, int y) { return (x + y) % 5 == 0; };
    station->logosValue = {DotsLogo("mark-1bit.pcx", 160, 80, some),
                           DotsLogo("banner-wide.png", 1200, 400, some),
                           DotsLogo("mark-photo.jpg", 576, 358, some)};
    ++station->logosVersionValue;
    station->paperValue = {384, false};
    app.app->UpdateCommandStates();
    QApplication::processEvents();  // the layouts settle
  }
  MainWindow& frame() const { return app.frame(); }
  LogosPanel& panel() const { return app.app->logosPanel(); }

  ScopedConfigHome home;
  bool panelSaved;  // before the window starts, which reads it
  AppFixture app;
  FakeStation* station = app.station;
};

// The texts of the panel that do not fit their column, or that run past its right edge.
QStringList ClippedCells(LogoList& list) {
  QStringList clipped;
  QHeaderView* header = list.header();
  for (int c = 0; c < list.columnCount(); ++c) {
    if (header->sectionSizeHint(c) > header->sectionSize(c))
      clipped.append(QStringLiteral("heading %1").arg(c));
    for (int r = 0; r < list.topLevelItemCount(); ++r) {
      const QModelIndex index = list.model()->index(r, c);
      if (list.sizeHintForIndex(index).width() > header->sectionSize(c))
        clipped.append(QStringLiteral("row %1 column %2: %3").arg(r).arg(c).arg(index.data().toString()));
    }
  }
  if (header->length() > list.viewport()->width())
    clipped.append(QStringLiteral("columns %1 wide in %2").arg(header->length()).arg(list.viewport()->width()));
  return clipped;
}

// How many lines each of `lines` takes in the log once appended.
QList<int> LinesTaken(TerminalView& view, const std::vector<std::string>& lines) {
  view.ClearLog();
  for (const std::string& line : lines) view.AppendProgramChars(line + "\n");
  QList<int> taken;
  for (QTextBlock block = view.document()->firstBlock(); block.isValid() && taken.size() < int(lines.size());
       block = block.next()) {
    view.document()->documentLayout()->blockBoundingRect(block);  // laid out at the view's width
    taken.append(block.layout()->lineCount());
  }
  return taken;
}

}  // namespace

class WindowFitTest : public QObject {
  Q_OBJECT
 private slots:
  void firstStartFitsLogAndPanel_data();
  void firstStartFitsLogAndPanel();
  void logKeepsItsRoomWhileTheWindowAllows();
  void hiddenPanelKeepsTheClassicSize();
  void actualSizeViewCentresASmallLogo();
  void portSettingLinesUpItsLabels();
};

void WindowFitTest::firstStartFitsLogAndPanel_data() {
  QTest::addColumn<int>("language");
  QTest::newRow("English") << int(Language::English);
  QTest::newRow("Japanese") << int(Language::Japanese);  // after English: it stays installed
}

void WindowFitTest::firstStartFitsLogAndPanel() {
  QFETCH(int, language);
  if (language == int(Language::Japanese))
    QVERIFY(InstallTranslations(*QCoreApplication::instance(), Language::Japanese));
  FirstStart w{Language(language)};
  QVERIFY(w.panel().isVisible());
  QVERIFY(w.frame().width() > 670);
  QVERIFY2(w.frame().frameGeometry().width() <= w.frame().screen()->availableGeometry().width(),
           qPrintable(QString::number(w.frame().frameGeometry().width())));
  const std::string rule(62, '-');
  QCOMPARE(LinesTaken(w.app.view(), {rule, "Index  File Name                     File Size      Used Block",
                                     "0      mark-photo.jpg                2289           1"}),
           (QList<int>{1, 1, 1}));
  const QStringList clipped = ClippedCells(*w.panel().list());
  QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1String("; "))));
  // The Edit menu's new items speak the language too (the paper width was set last).
  QCOMPARE(w.frame().action(CommandId::Undo)->text(),
           language == int(Language::Japanese) ? QStringLiteral("用紙幅の変更を元に戻す(&U)\tCtrl+Z")
                                               : QStringLiteral("&Undo Paper Width\tCtrl+Z"));
}

void WindowFitTest::logKeepsItsRoomWhileTheWindowAllows() {
  FirstStart w(Language::English);
  TerminalView& log = w.app.view();
  const int room = w.frame().logRoom();
  QVERIFY(room > 0);
  QVERIFY(log.width() >= room);
  // The separator dragged far towards the log: the panel stops where the log's room begins.
  w.frame().resizeDocks({&w.panel()}, {2000}, Qt::Horizontal);
  QApplication::processEvents();
  QVERIFY2(log.width() >= room, qPrintable(QString::number(log.width())));
  // A narrower window: the panel gives way first.
  const int panelBefore = w.panel().width();
  w.frame().resize(w.frame().width() - 150, w.frame().height());
  QApplication::processEvents();
  QVERIFY2(log.width() >= room, qPrintable(QString::number(log.width())));
  QVERIFY(w.panel().width() < panelBefore);
  // Too narrow for both: the log gives way, the panel keeps what it needs.
  w.frame().resize(room, w.frame().height());
  QApplication::processEvents();
  QVERIFY(log.width() < room);
  QVERIFY(w.panel().width() >= w.panel().minimumSizeHint().width());
}

void WindowFitTest::hiddenPanelKeepsTheClassicSize() {
  FirstStart w(Language::English, false);
  QVERIFY(!w.panel().isVisible());
  QCOMPARE(w.frame().size(), QSize(670, 450));
  // Shown later, the panel makes room for itself.
  w.frame().action(CommandId::ToggleLogosPanel)->trigger();
  QApplication::processEvents();
  QVERIFY(w.frame().width() > 670);
  QVERIFY(w.app.view().width() >= w.frame().logRoom());
}

void WindowFitTest::actualSizeViewCentresASmallLogo() {
  QImage dots(24, 10, QImage::Format_Mono);
  dots.fill(0);
  LogoViewDlg viewer(dots, QStringLiteral("small.pcx"));
  viewer.show();
  QVERIFY(QTest::qWaitForWindowExposed(&viewer));
  const QScrollArea* area = viewer.findChild<QScrollArea*>();
  QVERIFY(area != nullptr);
  const QRect shown(area->widget()->mapTo(area->viewport(), QPoint(0, 0)), area->widget()->size());
  const QPoint offCentre = shown.center() - area->viewport()->rect().center();
  QVERIFY2(std::abs(offCentre.x()) <= 1 && std::abs(offCentre.y()) <= 1,
           qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
}

void WindowFitTest::portSettingLinesUpItsLabels() {
  NewConnectionForm form = MakeNewConnectionForm({"COM1", "COM3"}, 1);
  PortSettingDialog dialog(form);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  const QLabel* port = nullptr;
  const QLabel* model = nullptr;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->buddy() == dialog.portList()) port = label;
    if (label->buddy() == dialog.modelList()) model = label;
  }
  QVERIFY(port != nullptr && model != nullptr);
  const auto right = [](const QLabel* label) {
    return label->mapTo(label->window(), QPoint(label->contentsRect().left(), 0)).x() +
           label->fontMetrics().horizontalAdvance(label->text());
  };
  const auto left = [](const QWidget* w) { return w->mapTo(w->window(), QPoint(0, 0)).x(); };
  QCOMPARE(right(port), right(model));  // the texts end in one line
  QCOMPARE(left(dialog.portList()), left(dialog.modelList()));
}

// A screen of a common laptop's size instead of the default square one, so the sizes are
// those a user meets.
int main(int argc, char* argv[]) {
  QTemporaryFile screens;
  if (!screens.open()) return 1;
  screens.write(QStringLiteral(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": %1,)"
                               R"( "height": %2, "logicalDpi": 96, "dpr": 1}]})")
                    .arg(kScreen.width())
                    .arg(kScreen.height())
                    .toUtf8());
  screens.flush();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
  QApplication app(argc, argv);
  WindowFitTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_fit_test.moc"

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// Undo and Redo of the logo list in the real window over the real station (the port left
// closed): each change (a removal, a move, a drop, a load, a load cancelled at once, the
// paper width) taken back with Ctrl+Z gives back the very download image, checksum and
// listing of before, and Ctrl+Y the ones of after; Ctrl+Z takes back the latest change,
// the log's paste or the list's step; the Edit menu names the step while the panel is
// shown; a load still taking its files is one step once it ends; nothing is undone while a
// download reads the image; Ctrl+Y is no longer typed, Ctrl+Shift+Y still is. Loads that
// run on the worker threads (a drop, a load cancelled part-way) are one step each, recorded
// when they end; while one runs, Undo and the panel's edits wait, and the thumbnails of the
// logos it brought are rendered once, however often undo and redo take them out and back.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEventLoop>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>

#include "app/application.h"
#include "app/gui_front_end.h"
#include "app/kept_logos.h"
#include "app/load_progress_strip.h"
#include "app/logo_history.h"
#include "app/logo_list.h"
#include "app/logo_station_control.h"
#include "app/logos_panel.h"
#include "app/main_window.h"
#include "app/terminal_view.h"
#include "imaging/download_image.h"
#include "support/app_fixture.h"
#include "support/config_home.h"
#include "support/dot_logos.h"
#include "support/drops.h"
#include "support/emulator_road.h"
#include "support/image_fixtures.h"

using namespace lorvane;
using namespace lorvane::app;
using namespace lorvane::app::testing;
using namespace lorvane::testing_support;

namespace {

// What a user sees of the logos: the image as packed and the list of names.
struct Held {
  std::vector<uint8_t> area;
  uint64_t length = 0;
  std::array<uint8_t, 2> checksum{};
  int32_t lastIndex = -1;
  std::vector<std::string> names;
  friend bool operator==(const Held&, const Held&) = default;
};

// The whole window over the real station, its panel shown, the Port Setting dialog
// cancelled; the image dialog hands out the files it is given, then cancels.
struct Window {
  Window() {
    SaveLogosPanelState({true, LogosPanelState::kRight});
    app = std::make_unique<Application>(Language::English, [this](WindowServices s) {
      DialogHooks& hooks = dynamic_cast<GuiFrontEnd&>(s.questions).hooks();
      hooks.askNewConnection = [](NewConnectionForm&) { return false; };
      hooks.chooseImageFile = [this](const std::string&) -> std::optional<std::string> {
        if (chosen.empty()) return std::nullopt;
        std::string next = chosen.front();
        chosen.pop_front();
        return next;
      };
      hooks.showMessage = [](const UserMessage&) {};
      return MakeLogoStationControl(s);
    });
    started = app->InitInstance();
    // The keys are the frame's shortcuts: they work in the active window.
    frame().activateWindow();
    started = started && QTest::qWaitForWindowActive(&frame());
  }
  ~Window() { app.reset(); }

  MainWindow& frame() const { return app->frame(); }
  TerminalView& view() const { return app->view(); }
  LogosPanel& panel() const { return app->logosPanel(); }
  StationControl& station() const { return *view().station(); }
  // Loads run on worker threads while the window goes on: each of these returns once the
  // load has ended and the window has taken it in.
  void Load(std::vector<std::string> files) {
    chosen.assign(files.begin(), files.end());
    Trigger(CommandId::LoadImage);
    QVERIFY(WaitForLoad());
  }
  bool WaitForLoad() {
    const bool ended = QTest::qWaitFor([this] { return !station().loading(); }, 60000);
    app->UpdateCommandStates();
    return ended;
  }
  void Trigger(CommandId id) {
    app->UpdateCommandStates();
    frame().action(id)->trigger();
    app->UpdateCommandStates();
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    app->UpdateCommandStates();
    QTest::keyClick(&view(), Qt::Key(key), modifiers);
    app->UpdateCommandStates();
  }
  void Select(int row) {
    panel().list()->setCurrentItem(panel().list()->topLevelItem(row));
    app->UpdateCommandStates();
  }
  Held Now() const {
    const DownloadImage& image = station().image();
    Held held{std::vector<uint8_t>(image.area.get(), image.area.get() + kAreaSize),
              image.length, image.checksum, image.lastIndex, {}};
    for (const LoadedLogo& logo : station().logos()) held.names.push_back(logo.name);
    return held;
  }
  // The log from the last listing's first line on, once the window has shown it.
  std::string LastListing() const {
    QTest::qWait(20);
    const std::string text = view().LogBytes();
    const size_t at = text.rfind("\n" + std::string(62, '-') + "\nIndex");
    return at == std::string::npos ? std::string() : text.substr(at);
  }

  ScopedConfigHome home;
  std::deque<std::string> chosen;
  std::unique_ptr<Application> app;
  bool started = false;
};

}  // namespace

class LogoUndoTest : public QObject {
  Q_OBJECT
 private slots:
  void undoAndRedoGiveBackTheImage_data();
  void undoAndRedoGiveBackTheImage();
  void ctrlZTakesBackTheLatestChange();
  void editMenuNamesTheStepWhileThePanelIsShown();
  void paperChangesInARowAreOneStep();
  void aLoadStillTakingItsFilesIsOneStepWhenItEnds();
  void nothingIsUndoneWhileADownloadReadsTheImage();
  void ctrlYIsRedoAndCtrlShiftYIsStillTyped();
  void droppedPicturesAreOneStepOnceLoaded();
  void aCancelledLoadIsOneStepAndUndoWaitsForItsEnd();
};

void LogoUndoTest::undoAndRedoGiveBackTheImage_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<QString>("step");  // the name the Edit menu gives it
  QTest::newRow("remove") << "remove" << "Remove Logo";
  QTest::newRow("move") << "move" << "Move Logo";
  QTest::newRow("drop") << "drop" << "Drop Files";
  QTest::newRow("load") << "load" << "Load Image File";
  QTest::newRow("load cancelled at once") << "empty load" << "Load Image File";
  QTest::newRow("drag") << "drag" << "Move Logo";
}

void LogoUndoTest::undoAndRedoGiveBackTheImage() {
  QFETCH(QString, change);
  QFETCH(QString, step);
  Window w;
  QVERIFY(w.started);
  w.Load({SamplePath("mark-1bit.pcx"), SamplePath("mark-24bit.bmp"), SamplePath("mark-photo.jpg"),
          SamplePath("mark-alpha.png")});
  const Held before = w.Now();
  const std::string listingBefore = w.LastListing();
  QCOMPARE(before.names.size(), size_t(4));
  QVERIFY(!listingBefore.empty());

  LogoList* list = w.panel().list();
  if (change == "remove") {
    w.Select(1);
    QTest::mouseClick(w.panel().removeButton(), Qt::LeftButton);
  } else if (change == "move") {
    w.Select(0);
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
  } else if (change == "drag") {
    QVERIFY(DropOn(list->viewport(), LogoList::RowDragData(3),
                   list->visualItemRect(list->topLevelItem(0)).center()));
  } else if (change == "drop") {
    QVERIFY(DropOn(w.view().viewport(), FileDrag({QString::fromStdString(SamplePath("mark-4bit.bmp")),
                                                  QString::fromStdString(SamplePath("mark-8bit.bmp"))})));
  } else if (change == "load") {
    w.Load({SamplePath("mark-8bit.bmp")});
  } else {
    w.Load({});  // the dialog cancelled at once empties the list
  }
  QVERIFY(w.WaitForLoad());  // a drop's load too
  const Held after = w.Now();
  const std::string listingAfter = w.LastListing();
  QVERIFY(after != before);
  QCOMPARE(w.frame().action(CommandId::Undo)->text(),
           QStringLiteral("&Undo %1\tCtrl+Z").arg(step));

  w.Key(Qt::Key_Z);
  QVERIFY(w.Now() == before);
  QCOMPARE(w.LastListing(), listingBefore);  // listed again as the load listed it
  QCOMPARE(w.panel().list()->topLevelItemCount(), 4);
  QCOMPARE(w.frame().action(CommandId::Redo)->text(),
           QStringLiteral("&Redo %1\tCtrl+Y").arg(step));

  w.Key(Qt::Key_Y);
  QVERIFY(w.Now() == after);
  QCOMPARE(w.LastListing(), listingAfter);
  w.Key(Qt::Key_Z);
  QVERIFY(w.Now() == before);
  // Nothing older to take back: the load itself was the first step.
  w.Key(Qt::Key_Z);
  QVERIFY(w.Now().names.empty());
  QVERIFY(!w.frame().action(CommandId::Undo)->isEnabled());
}

void LogoUndoTest::ctrlZTakesBackTheLatestChange() {
  Window w;
  w.Load({SamplePath("mark-1bit.pcx"), SamplePath("mark-24bit.bmp")});
  const Held loaded = w.Now();
  w.Select(0);
  QTest::mouseClick(w.panel().removeButton(), Qt::LeftButton);
  w.app->UpdateCommandStates();
  const Held removed = w.Now();
  QVERIFY(!w.LastListing().empty());  // the listing is in before the user pastes
  const std::string log = w.view().LogBytes();
  // The user pastes into the log after the removal: that is the latest change.
  QApplication::clipboard()->setText(QStringLiteral("PASTED"));
  w.view().paste();
  QVERIFY(w.view().LogBytes() != log);
  w.Key(Qt::Key_Z);
  QCOMPARE(w.view().LogBytes(), log);
  QVERIFY(w.Now() == removed);
  w.Key(Qt::Key_Z);  // then the removal
  QVERIFY(w.Now() == loaded);
  // Ctrl+Y brings back what the last Ctrl+Z took back.
  w.Key(Qt::Key_Y);
  QVERIFY(w.Now() == removed);
}

void LogoUndoTest::editMenuNamesTheStepWhileThePanelIsShown() {
  Window w;
  w.Load({SamplePath("mark-1bit.pcx"), SamplePath("mark-24bit.bmp")});
  QMenu* edit = w.frame().menus()[1];
  const auto texts = [edit] {
    QStringList items;
    for (const QAction* a : edit->actions()) items.append(a->isSeparator() ? "-" : a->text());
    return items;
  };
  QCOMPARE(texts(), (QStringList{"&Undo Load Image File\tCtrl+Z", "&Redo\tCtrl+Y", "-",
                                 "&Copy\tCtrl+C", "Cu&t\tCtrl+X", "&Paste\tCtrl+V", "-",
                                 "&Clear screen\tCtrl+N"}));
  QVERIFY(!w.frame().action(CommandId::Redo)->isEnabled());
  // Hidden, the panel takes its items along; the keys still work.
  w.frame().action(CommandId::ToggleLogosPanel)->trigger();
  QCOMPARE(texts(), (QStringList{"&Copy\tCtrl+C", "Cu&t\tCtrl+X", "&Paste\tCtrl+V", "-",
                                 "&Clear screen\tCtrl+N"}));
  w.Key(Qt::Key_Z);
  QVERIFY(w.Now().names.empty());
  w.frame().action(CommandId::ToggleLogosPanel)->trigger();
  QCOMPARE(texts().value(1), QStringLiteral("&Redo Load Image File\tCtrl+Y"));
}

void LogoUndoTest::paperChangesInARowAreOneStep() {
  Window w;
  QComboBox* paper = w.panel().paperList();
  paper->setCurrentIndex(1);  // 58 mm
  w.app->UpdateCommandStates();
  paper->setCurrentIndex(3);  // 112 mm
  w.app->UpdateCommandStates();
  w.panel().fitBox()->setChecked(true);
  w.app->UpdateCommandStates();
  QCOMPARE(w.frame().action(CommandId::Undo)->text(),
           QStringLiteral("&Undo Paper Width\tCtrl+Z"));
  w.Key(Qt::Key_Z);
  QVERIFY(w.station().paper() == PaperSettings{});
  QCOMPARE(LoadPaperSettings(), PaperSettings{});  // kept in the settings file as well
  QCOMPARE(paper->currentIndex(), 0);
  QVERIFY(!w.frame().action(CommandId::Undo)->isEnabled());
  w.Key(Qt::Key_Y);
  QVERIFY((w.station().paper() == PaperSettings{832, true}));
}

void LogoUndoTest::aLoadStillTakingItsFilesIsOneStepWhenItEnds() {
  ScopedConfigHome home;
  AppFixture f;
  FakeStation& station = *f.station;
  const LoadedLogo a = DotsLogo("a.pcx", 16, 4, [](int x, int) { return x < 8; });
  const LoadedLogo b = DotsLogo("b.pcx", 24, 4, [](int, int y) { return y < 2; });
  station.loadingValue = true;  // the files come in while the window goes on
  station.logosValue = {a};
  ++station.logosVersionValue;
  f.app->UpdateCommandStates();
  station.logosValue = {a, b};
  ++station.logosVersionValue;
  f.app->UpdateCommandStates();
  QVERIFY(!f.app->history().canUndo());  // nothing recorded while it runs
  station.loadingValue = false;
  f.app->UpdateCommandStates();
  QVERIFY(f.app->history().canUndo());
  QCOMPARE(f.app->history().stack().count(), 1);
  station.calls.clear();
  f.app->OnEditUndo();
  QCOMPARE(station.calls, std::vector<std::string>{"RestoreLogos 0"});
  f.app->OnEditRedo();
  QCOMPARE(station.logosValue, (std::vector<LoadedLogo>{a, b}));
}

void LogoUndoTest::nothingIsUndoneWhileADownloadReadsTheImage() {
  ScopedConfigHome home;
  AppFixture f;
  FakeStation& station = *f.station;
  station.logosValue = {DotsLogo("a.pcx", 16, 4, [](int x, int) { return x < 8; })};
  ++station.logosVersionValue;
  f.app->UpdateCommandStates();
  QVERIFY(f.action(CommandId::Undo)->isEnabled());
  station.enablesValue.loadImage = 0;  // as while a download runs
  f.app->UpdateCommandStates();
  QVERIFY(!f.action(CommandId::Undo)->isEnabled());
  station.calls.clear();
  f.Activate();
  QTest::keyClick(&f.view(), Qt::Key_Z, Qt::ControlModifier);
  f.app->OnEditUndo();
  QVERIFY(station.calls.empty());
  QCOMPARE(station.logosValue.size(), size_t(1));
}

void LogoUndoTest::ctrlYIsRedoAndCtrlShiftYIsStillTyped() {
  ScopedConfigHome home;
  AppFixture f;
  f.Activate();
  f.station->enablesValue.Set({1, 1, 1, 1, 1, 1});
  f.app->UpdateCommandStates();
  QTest::keyClick(&f.view(), Qt::Key_Y, Qt::ControlModifier);  // nothing to redo: nothing
  QTest::keyClick(&f.view(), Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(&f.view(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(f.station->sent, std::string("\x19\x1a"));
}

void LogoUndoTest::droppedPicturesAreOneStepOnceLoaded() {
  Window w;
  QVERIFY(w.started);
  const Held before = w.Now();
  QVERIFY(before.names.empty());
  const KeptLogos& kept = w.app->keptLogos();
  QVERIFY(DropOn(w.view().viewport(),
                 FileDrag({QString::fromStdString(SamplePath("mark-24bit.bmp")),
                           QString::fromStdString(SamplePath("mark-photo.jpg")),
                           QString::fromStdString(SamplePath("mark-alpha.png"))})));
  QVERIFY(w.WaitForLoad());
  const Held after = w.Now();
  QCOMPARE(after.names,
           (std::vector<std::string>{"mark-24bit.bmp", "mark-photo.jpg", "mark-alpha.png"}));
  QCOMPARE(w.app->history().stack().count(), 1);
  QCOMPARE(w.frame().action(CommandId::Undo)->text(), QStringLiteral("&Undo Drop Files\tCtrl+Z"));
  w.panel().list()->grab();
  QCOMPARE(kept.thumbnailsRendered(), 3);

  w.Key(Qt::Key_Z);
  QVERIFY(w.Now() == before);
  QCOMPARE(w.panel().list()->topLevelItemCount(), 0);
  w.Key(Qt::Key_Y);
  const Held redone = w.Now();
  QCOMPARE(redone.length, after.length);
  QCOMPARE(redone.checksum, after.checksum);
  QVERIFY(redone == after);
  QCOMPARE(w.panel().list()->topLevelItemCount(), 3);
  w.panel().list()->grab();
  QCOMPARE(kept.thumbnailsRendered(), 3);  // the rows came back with what they had drawn
}

void LogoUndoTest::aCancelledLoadIsOneStepAndUndoWaitsForItsEnd() {
  // Busy pictures enough that the workers, a few files ahead of the window at most, are
  // still at it when the test looks; their folder outlives the window's loaders.
  ScratchDir dir;
  QStringList busy;
  for (int i = 0; i < 40; ++i) {
    const std::string path = dir.Path("busy" + std::to_string(i) + ".bmp");
    WriteBytes(path, BusyBmp24(i % 5));
    busy.append(QString::fromStdString(path));
  }
  Window w;
  QVERIFY(w.started);
  w.Load({SamplePath("mark-1bit.pcx"), SamplePath("mark-24bit.bmp"), SamplePath("mark-8bit.bmp")});
  const Held loaded = w.Now();
  QCOMPARE(loaded.names.size(), size_t(3));
  const int steps = w.app->history().stack().count();
  w.Select(1);
  LogosPanel& panel = w.panel();
  const auto open = [&] {
    w.app->UpdateCommandStates();
    return QList<bool>{w.frame().action(CommandId::Undo)->isEnabled(),
                       w.frame().action(CommandId::LoadImage)->isEnabled(),
                       panel.addButton()->isEnabled(), panel.removeButton()->isEnabled(),
                       panel.upButton()->isEnabled(), panel.downButton()->isEnabled()};
  };
  QCOMPARE(open(), (QList<bool>{true, true, true, true, true, true}));

  // The window takes the load's logos from its event loop: the test holds it at the third
  // file, while the load is sure to run still.
  QEventLoop atThird;
  QObject::connect(&w.view(), &TerminalView::loadAdvanced, &atThird, [&] {
    if (!w.station().loading() || w.station().loadProgress()->number >= 3) atThird.quit();
  });
  QTimer::singleShot(60000, &atThird, &QEventLoop::quit);
  QVERIFY(DropOn(w.view().viewport(), FileDrag(busy)));
  atThird.exec();
  QVERIFY(w.station().loading());
  QVERIFY(w.station().loadProgress()->number >= 3);
  QCOMPARE(open(), (QList<bool>{false, false, false, false, false, false}));
  // Undo asked for all the same, by its key and by the command: nothing moves.
  w.Key(Qt::Key_Z);
  w.app->OnEditUndo();
  QVERIFY(w.station().loading());
  QCOMPARE(w.Now().names, loaded.names);  // the image is the load's until it ends
  QCOMPARE(w.app->history().stack().count(), steps);

  const size_t taken = w.station().loadProgress()->number - 1;
  panel.loadStrip()->cancelButton()->click();
  QVERIFY(!w.station().loading());
  w.app->UpdateCommandStates();
  const Held cancelled = w.Now();
  QCOMPARE(cancelled.names.size(), loaded.names.size() + taken);
  QCOMPARE(w.app->history().stack().count(), steps + 1);
  QCOMPARE(w.frame().action(CommandId::Undo)->text(), QStringLiteral("&Undo Drop Files\tCtrl+Z"));
  w.Key(Qt::Key_Z);
  QVERIFY(w.Now() == loaded);
  w.Key(Qt::Key_Y);
  QVERIFY(w.Now() == cancelled);
}

QTEST_MAIN(LogoUndoTest)
#include "logo_undo_test.moc"

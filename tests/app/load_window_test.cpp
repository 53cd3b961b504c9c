// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// Loading in the real window over the real station: pictures are made into logos off the
// window's thread while the window goes on; the Logos panel shows "Loading 3 of 12: name"
// with a bar and Cancel; dropped files and Add pictures… add to the logos held; Load Image
// file starts anew, each file converted before the next dialog opens; the commands that
// would touch the image wait for the load's end.
#include <QAction>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "app/application.h"
#include "app/gui_front_end.h"
#include "app/language.h"
#include "app/load_progress_strip.h"
#include "app/logo_list.h"
#include "app/logo_station_control.h"
#include "app/logos_panel.h"
#include "app/main_window.h"
#include "app/terminal_view.h"
#include "imaging/load_command.h"
#include "imaging/logo_loader.h"
#include "support/app_fixture.h"
#include "support/config_home.h"
#include "support/drops.h"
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

// The window over the real station, without a port; the dialogs answered by the test.
struct LoadWindow {
  LoadWindow() {
    for (int i = 0; i < 8; ++i) {
      const std::string path = dir.Path("picture" + std::to_string(i) + ".bmp");
      // Large enough that no worker is done before the window has gone on.
      WriteBytes(path, Bmp24(600 + 40 * i, 400, [i](int x, int y) {
                   const uint8_t v = uint8_t((x * (i + 2) + y * 5) % 253);
                   return Rgb{v, uint8_t(255 - v), uint8_t(x ^ y)};
                 }));
      pictures.push_back(path);
    }
    app = std::make_unique<Application>(Language::English, [this](WindowServices s) {
      DialogHooks& hooks = dynamic_cast<GuiFrontEnd&>(s.questions).hooks();
      hooks.askNewConnection = [](NewConnectionForm&) { return false; };
      hooks.chooseImageFile = [this](const std::string&) -> std::optional<std::string> {
        // A dialog runs the window's events while it is open, as a real one does.
        QCoreApplication::processEvents();
        dialogs.push_back({names(), log(), station().loading(), QThread::currentThread()});
        if (chosen.empty()) return std::nullopt;
        return std::exchange(chosen, {chosen.begin() + 1, chosen.end()}).front();
      };
      hooks.chooseImageFiles = [this] { return std::exchange(added, {}); };
      hooks.showMessage = [this](const UserMessage& m) { messages.push_back(m.text); };
      return MakeLogoStationControl(s);
    });
    started = app->InitInstance();
    app->frame().action(CommandId::ToggleLogosPanel)->setChecked(true);
    QObject::connect(&app->view(), &TerminalView::loadAdvanced, [this] { Look(); });
  }
  ~LoadWindow() { app.reset(); }

  // What the window shows while a load runs (after a drop, and each time the load went on),
  // and whether loading, a download, Add pictures… and another drop are open.
  struct Sight {
    std::optional<LoadProgress> progress;
    QString strip;
    int barMaximum = 0;
    QStringList names;
    QList<bool> commandsOpen;
  };
  void Look() {
    if (!strip().isVisibleTo(&panel())) {
      looks.push_back({});
      return;
    }
    looks.push_back({station().loadProgress(),
                     strip().text(),
                     strip().bar()->maximum(),
                     names(),
                     {Enabled(CommandId::LoadImage), Enabled(CommandId::Download),
                      panel().addButton()->isEnabled(), Drop({pictures[0]})}});
  }

  LogosPanel& panel() const { return app->logosPanel(); }
  LoadProgressStrip& strip() const { return *panel().loadStrip(); }
  StationControl& station() const { return *app->view().station(); }
  std::string log() const { return app->view().LogBytes(); }
  bool Enabled(CommandId id) const {
    app->UpdateCommandStates();
    return app->frame().action(id)->isEnabled();
  }
  QStringList names() const { return ColumnTexts(*panel().list(), LogoList::kName); }
  std::string LastListing() const { return testing_support::LastListing(log()); }
  bool Drop(const std::vector<std::string>& files) const {
    QStringList paths;
    for (const std::string& f : files) paths.append(QString::fromStdString(f));
    return DropOn(app->view().viewport(), FileDrag(paths));
  }
  // The first two pictures, loaded through the dialog.
  bool LoadTwo() {
    chosen = {pictures[0], pictures[1]};
    app->frame().action(CommandId::LoadImage)->trigger();
    return QTest::qWaitFor([this] { return !station().loading(); }, 60000);
  }
  // `count` files, going round the pictures from the third on.
  std::vector<std::string> Many(size_t count) const {
    std::vector<std::string> files;
    for (size_t i = 0; i < count; ++i) files.push_back(pictures[2 + i % 6]);
    return files;
  }

  struct Dialog {        // what there was when the dialog opened
    QStringList listed;  // the panel's logos
    std::string log;
    bool loading;
    QThread* thread;
  };
  ScopedConfigHome home;
  ScratchDir dir;
  std::vector<std::string> pictures;
  std::vector<std::string> chosen;  // the Load Image file dialog's answers, then Cancel
  std::vector<std::string> added;   // the Add pictures… dialog's answer
  std::vector<Dialog> dialogs;
  std::vector<std::string> messages;
  std::vector<Sight> looks;
  std::unique_ptr<Application> app;
  bool started = false;
};

// Files enough that the workers, a few files ahead of the window at most, cannot finish
// them all before the window has taken some.
size_t ManyFiles() {
  return 2 * LogoLoader::MachineThreads() + 6;
}

QStringList Titles(const std::vector<std::string>& files) {
  QStringList titles;
  for (const std::string& f : files) titles.append(QString::fromStdString(FileTitle(f)));
  return titles;
}

}  // namespace

class LoadWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void droppedFilesAreAddedWhileTheWindowGoesOn();
  void addPicturesAddsTheChosenFiles();
  void cancelKeepsTheLogosTakenSoFar();
  void loadImageFileStartsAnewOneFileAtATime();
  void stripAndButtonInJapanese();
};

void LoadWindowTest::droppedFilesAreAddedWhileTheWindowGoesOn() {
  LoadWindow w;
  QVERIFY(w.started);
  QVERIFY(w.LoadTwo());
  const QStringList held = Titles({w.pictures[0], w.pictures[1]});
  QCOMPARE(w.names(), held);

  const std::vector<std::string> dropped = w.Many(ManyFiles());
  w.looks.clear();
  QVERIFY(w.Drop(dropped));
  w.Look();
  QTRY_VERIFY_WITH_TIMEOUT(!w.station().loading(), 120000);
  // Whenever the window looked while the load ran, the strip showed the file it was at, the
  // logos held stayed, and nothing could touch the image: no load, download, Add or drop.
  int looks = 0;
  size_t furthest = 0;
  for (const LoadWindow::Sight& look : w.looks) {
    if (!look.progress) continue;
    ++looks;
    furthest = std::max(furthest, look.progress->number);
    QCOMPARE(look.strip, QStringLiteral("Loading %1 of %2: %3")
                             .arg(look.progress->number)
                             .arg(dropped.size())
                             .arg(QString::fromStdString(look.progress->name)));
    QCOMPARE(look.barMaximum, int(dropped.size()));
    QCOMPARE(look.names, held);
    QCOMPARE(look.commandsOpen, (QList<bool>{false, false, false, false}));
  }
  // The window went on between logos: it looked at least once after the first was taken.
  QVERIFY2(looks >= 2 && furthest > 1, qPrintable(QString::number(looks)));

  std::vector<std::string> all{w.pictures[0], w.pictures[1]};
  all.insert(all.end(), dropped.begin(), dropped.end());
  QCOMPARE(w.names(), Titles(all));
  QTRY_COMPARE(w.LastListing(), ListingOf(all));
  QVERIFY(!w.strip().isVisibleTo(&w.panel()));
  QVERIFY(w.Enabled(CommandId::LoadImage));
  QVERIFY(w.Enabled(CommandId::Download));
  QVERIFY(w.panel().addButton()->isEnabled());
}

void LoadWindowTest::addPicturesAddsTheChosenFiles() {
  LoadWindow w;
  QVERIFY(w.started);
  QVERIFY(w.LoadTwo());
  w.added = {w.pictures[5], w.pictures[3]};
  QTest::mouseClick(w.panel().addButton(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!w.station().loading(), 60000);
  const std::vector<std::string> all{w.pictures[0], w.pictures[1], w.pictures[5], w.pictures[3]};
  QCOMPARE(w.names(), Titles(all));
  QTRY_COMPARE(w.LastListing(), ListingOf(all));
  // Cancel in the dialog: nothing starts.
  QTest::mouseClick(w.panel().addButton(), Qt::LeftButton);
  QVERIFY(!w.station().loading());
  QCOMPARE(w.names(), Titles(all));
}

void LoadWindowTest::cancelKeepsTheLogosTakenSoFar() {
  LoadWindow w;
  QVERIFY(w.started);
  QVERIFY(w.LoadTwo());
  const std::vector<std::string> dropped = w.Many(ManyFiles());
  // The window takes the load's logos from its event loop: hold it as the load reaches the
  // third file, so that polling cannot let it take the rest first on a busy machine.
  QEventLoop atThird;
  QObject::connect(&w.app->view(), &TerminalView::loadAdvanced, &atThird, [&] {
    if (!w.station().loading() || w.station().loadProgress()->number >= 3) atThird.quit();
  });
  QTimer::singleShot(60000, &atThird, &QEventLoop::quit);
  QVERIFY(w.Drop(dropped));
  atThird.exec();
  QVERIFY(w.station().loading());
  const size_t taken = w.station().loadProgress()->number - 1;
  w.strip().cancelButton()->click();
  QVERIFY(!w.station().loading());
  QVERIFY(!w.strip().isVisibleTo(&w.panel()));
  std::vector<std::string> kept{w.pictures[0], w.pictures[1]};
  kept.insert(kept.end(), dropped.begin(), dropped.begin() + long(taken));
  QCOMPARE(w.names(), Titles(kept));
  QTRY_COMPARE(w.LastListing(), ListingOf(kept));
  QVERIFY(w.messages.empty());
}

void LoadWindowTest::loadImageFileStartsAnewOneFileAtATime() {
  LoadWindow w;
  QVERIFY(w.started);
  QVERIFY(w.LoadTwo());
  const std::vector<std::string> files{w.pictures[4], w.pictures[2], w.pictures[7]};
  w.chosen = files;
  w.dialogs.clear();
  const size_t logged = w.log().size();
  w.app->frame().action(CommandId::LoadImage)->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!w.station().loading(), 60000);
  // Each dialog opened once the file before it was listed, and before the next was; every
  // one on the window's thread while the load ran, the panel still showing the logos held.
  QCOMPARE(w.dialogs.size(), size_t(4));
  for (size_t i = 0; i < w.dialogs.size(); ++i) {
    QCOMPARE(w.dialogs[i].thread, QThread::currentThread());
    QVERIFY(w.dialogs[i].loading);
    QCOMPARE(w.dialogs[i].listed, Titles({w.pictures[0], w.pictures[1]}));
    const std::string listed = w.dialogs[i].log.substr(logged);
    for (size_t k = 0; k < files.size(); ++k) {
      const bool isListed = listed.find(FileTitle(files[k]) + " ") != std::string::npos;
      QVERIFY2(isListed == (k < i), qPrintable(QStringLiteral("dialog %1, file %2").arg(i).arg(k)));
    }
  }
  QCOMPARE(w.names(), Titles(files));
  QTRY_COMPARE(w.LastListing(), ListingOf(files));
}

// Last: the translation stays installed for the rest of the program.
void LoadWindowTest::stripAndButtonInJapanese() {
  QVERIFY(InstallTranslations(*QCoreApplication::instance(), Language::Japanese));
  ScopedConfigHome home;
  AppFixture f(Language::Japanese);
  f.station->progressValue = LoadProgress{3, 12, "a.png"};
  f.action(CommandId::ToggleLogosPanel)->setChecked(true);
  f.app->UpdateCommandStates();
  LogosPanel& panel = f.app->logosPanel();
  QCOMPARE(panel.addButton()->text(), QStringLiteral("画像を追加…"));
  QCOMPARE(panel.loadStrip()->text(), QStringLiteral("読込み中 3 / 12：a.png"));
  QCOMPARE(panel.loadStrip()->cancelButton()->text(), QStringLiteral("キャンセル"));
  QVERIFY(!panel.addButton()->isEnabled());
  panel.loadStrip()->cancelButton()->click();
  QCOMPARE(f.station->calls.back(), std::string("CancelLoad"));
}

QTEST_MAIN(LoadWindowTest)
#include "load_window_test.moc"

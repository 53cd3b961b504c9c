// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/application.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

#include "app/about_dialog.h"
#include "app/core_texts.h"
#include "app/file_drop.h"
#include "app/kept_logos.h"
#include "app/lock_keys.h"
#include "app/log_document.h"
#include "app/logo_history.h"
#include "app/logo_list.h"
#include "app/logos_panel.h"
#include "app/main_window.h"
#include "app/status_panes.h"
#include "app/terminal_view.h"
#include "config/paper_settings.h"
#include "imaging/logo_slots.h"

namespace lorvane::app {

namespace {
// The timer that refreshes the command states runs at this period, ten times a second.
constexpr std::chrono::milliseconds kIdleUpdatePeriod{100};
}

// RealDialogs' lambdas capture this and read frame_ only when they are called, so frame_ can still
// be empty while they are built here.
Application::Application(Language language, StationFactory factory)
    : language_(language), factory_(std::move(factory)), dialogs_(RealDialogs()) {}

// Stopping the timer first keeps a tick from running UpdateCommandStates while the parts go.
Application::~Application() {
  idleUpdate_.stop();
  // The station's threads are joined while the window still exists to answer them.
  if (view_) view_->DetachStation();
  // The window goes after this object's own parts: nothing of it may call back on the way.
  if (view_) view_->document()->disconnect(this);
  // The clipboard belongs to the whole application and outlives this object, so its dataChanged
  // connection must be cut here.
  QApplication::clipboard()->disconnect(this);
}

// The order matters. The view is a child of the frame, the station is attached before the document
// and the panel that ask the view for it, and the panel and history exist before the first
// UpdateCommandStates. The method returns false only when a file was named and could not be
// opened, and then the window is never shown.
bool Application::InitInstance(const QString& fileArgument) {
  frame_ = std::make_unique<MainWindow>(language_);
  view_ = new TerminalView(frame_->panes(), LogEncodingFor(language_), frame_.get());
  frame_->setCentralWidget(view_);
  view_->AttachStation(factory_);
  doc_ = std::make_unique<LogDocument>(*view_);
  BuildLogosPanel();
  WireCommands();
  UpdateCommandStates();
  idleUpdate_.start(kIdleUpdatePeriod);
  connect(&idleUpdate_, &QTimer::timeout, this, &Application::UpdateCommandStates);
  // The watcher is parented to this object. The panes show its state at once and again on each
  // change.
  lockKeys_ = new LockKeysWatcher(this);
  connect(lockKeys_, &LockKeysWatcher::changed, &frame_->panes(), &StatusPanes::ShowLockKeys);
  frame_->panes().ShowLockKeys(lockKeys_->current());

  if (!fileArgument.isEmpty() && !OpenFile(fileArgument)) return false;
  // A file that opened has already had OnInitialUpdate from OpenFile.
  if (fileArgument.isEmpty()) view_->OnInitialUpdate();
  frame_->show();
  view_->setFocus();
  return true;
}

void Application::BuildLogosPanel() {
  // The panel and the history get a getter, not a pointer, so each call sees the view's current
  // station.
  const auto station = [this] { return view_ ? view_->station() : nullptr; };
  // One KeptLogos is shared by the panel and the history, so it is made before both.
  kept_ = std::make_unique<KeptLogos>();
  panel_ = new LogosPanel(station, *kept_, frame_.get());
  history_ = new LogoHistory(station, *kept_, this);
  // A step of the logos history marks the list as the last change and renames the Undo and Redo
  // items.
  connect(history_, &LogoHistory::stepped, this, [this] {
    lastChange_ = LastChange::Logos;
    UpdateUndoItems();
  });
  connect(view_->document(), &QTextDocument::undoCommandAdded, this,
          [this] { lastChange_ = LastChange::Log; });
  connect(view_->document(), &QTextDocument::undoAvailable, this, &Application::UpdateUndoItems);
  connect(view_->document(), &QTextDocument::redoAvailable, this, &Application::UpdateUndoItems);
  // The log keeps room for the listing's rule, which is as wide as the whole listing.
  const int listingColumns = int(ListingHead()[2].size()) - 2;  // without its line end
  frame_->SetLogRoom(view_->WidthForColumns(listingColumns));
  frame_->AttachLogosPanel(panel_, LoadLogosPanelState());
  // The panel's state is saved whenever it is toggled or moved to another dock side, and it is
  // read back once when the panel is attached.
  const auto save = [this] { SaveLogosPanelState(frame_->logosPanelState()); };
  connect(frame_->action(CommandId::ToggleLogosPanel), &QAction::toggled, this, save);
  connect(panel_, &QDockWidget::dockLocationChanged, this, save);

  // Drops are accepted only while CanLoad holds. They are watched on the frame, the log's viewport
  // and the list's viewport, so a drop on any of them loads.
  drops_ = new FileDropFilter(
      [this] { return CanLoad(); },
      [this](const std::vector<std::string>& paths) { LoadDroppedFiles(paths); }, this);
  drops_->Watch(frame_.get());
  drops_->Watch(view_->viewport());
  drops_->Watch(panel_->list()->viewport());
  connect(view_, &TerminalView::loadAdvanced, this, &Application::UpdateCommandStates);
}

// This is true only when a station exists and takes edits.
bool Application::CanLoad() {
  StationControl* s = view_ ? view_->station() : nullptr;
  return s != nullptr && s->takesEdits();
}

void Application::LoadDroppedFiles(const std::vector<std::string>& paths) {
  // Expect runs before the load so that the history records the step under this name.
  history_->Expect(LogoHistory::tr("Drop Files"));
  if (StationControl* s = view_->station()) s->LoadFiles(paths);
  UpdateCommandStates();
}

void Application::WireCommands() {
  MainWindow& f = *frame_;
  // The on helper connects an action's triggered signal to a member handler of this object.
  auto on = [&f, this](CommandId id, auto handler) {
    connect(f.action(id), &QAction::triggered, this, handler);
  };
  // Each wrapped station command runs on the current station, if there is one, and then refreshes
  // the command states.
  auto station = [this](void (StationControl::*command)()) {
    return [this, command] {
      if (StationControl* s = view_->station()) (s->*command)();
      UpdateCommandStates();
    };
  };
  on(CommandId::Connect, station(&StationControl::Connect));
  on(CommandId::Disconnect, station(&StationControl::Disconnect));
  // This connection is made before the next one, and Qt calls slots in connection order, so the
  // history expects the step before the station loads.
  connect(f.action(CommandId::LoadImage), &QAction::triggered, this,
          [this] { history_->Expect(LogoHistory::tr("Load Image File")); });
  on(CommandId::LoadImage, station(&StationControl::LoadImageFile));
  on(CommandId::Download, station(&StationControl::Download));
  on(CommandId::SerialSetting, station(&StationControl::SerialPortSetting));
  on(CommandId::NewConnection, station(&StationControl::NewConnection));
  on(CommandId::LogoTestPrint, station(&StationControl::LogoTestPrint));
  on(CommandId::ClearScreen, &Application::OnFileNew);
  on(CommandId::Open, &Application::OnFileOpen);
  on(CommandId::Save, &Application::OnFileSave);
  on(CommandId::Print, &Application::OnFilePrint);
  on(CommandId::About, &Application::OnAppAbout);
  // Exit closes the frame rather than quitting the application directly.
  connect(f.action(CommandId::Exit), &QAction::triggered, &f, &QWidget::close);
  connect(f.action(CommandId::Copy), &QAction::triggered, view_, &QPlainTextEdit::copy);
  connect(f.action(CommandId::Cut), &QAction::triggered, view_, &QPlainTextEdit::cut);
  connect(f.action(CommandId::Paste), &QAction::triggered, view_, &QPlainTextEdit::paste);
  on(CommandId::Undo, &Application::OnEditUndo);
  on(CommandId::Redo, &Application::OnEditRedo);
  // Next and previous pane: the frame has a single pane, so they do nothing.
  for (QMenu* menu : f.menus()) {
    // The states are refreshed just before a menu opens, so its items match the moment.
    connect(menu, &QMenu::aboutToShow, this, &Application::UpdateCommandStates);
    connect(menu, &QMenu::aboutToShow, this, &Application::UpdatePasteItem);
  }
  // Paste follows the clipboard as it changes: asking for it every tick would be a round
  // trip to the display server ten times a second.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
          &Application::UpdatePasteItem);
  // Paste gets its first state here; after this it follows the clipboard.
  UpdatePasteItem();
}

void Application::UpdateCommandStates() {
  // Until InitInstance has built the frame and the view, there is nothing to update.
  if (!frame_ || !view_) return;
  MainWindow& f = *frame_;
  if (StationControl* s = view_->station()) {
    // The station's enables are read once as a snapshot, and any nonzero field enables its
    // command. Without a station, those commands keep whatever state they had.
    const CommandEnablesValues v = s->enables().Get();
    // While a load runs the image is its own: no second load, and nothing to send yet.
    const bool loading = s->loading();
    f.action(CommandId::Connect)->setEnabled(v.connect != 0);
    f.action(CommandId::Disconnect)->setEnabled(v.disconnect != 0);
    f.action(CommandId::LoadImage)->setEnabled(v.loadImage != 0 && !loading);
    f.action(CommandId::Download)->setEnabled(v.download != 0 && !loading);
    f.action(CommandId::SerialSetting)->setEnabled(v.serialSetting != 0);
    f.action(CommandId::LogoTestPrint)->setEnabled(v.testPrint != 0);
  }
  // Copy and Cut follow the log's selection.
  const bool selection = view_->textCursor().hasSelection();
  f.action(CommandId::Copy)->setEnabled(selection);
  f.action(CommandId::Cut)->setEnabled(selection);
  if (panel_) panel_->Refresh();
  if (history_) history_->Follow();
  UpdateUndoItems();
}

void Application::UpdatePasteItem() {
  if (!frame_) return;
  // The clipboard may have no data, so both null and text are checked.
  const QMimeData* clip = QApplication::clipboard()->mimeData();
  frame_->action(CommandId::Paste)->setEnabled(clip && clip->hasText());
}

void Application::UpdateUndoItems() {
  if (!frame_ || !view_ || !history_) return;
  const QTextDocument* log = view_->document();
  const bool logUndo = log->isUndoAvailable(), logRedo = log->isRedoAvailable();
  const bool logosUndo = history_->canUndo(), logosRedo = history_->canRedo();
  // Each item is enabled when either the log or the logos list has a step.
  frame_->action(CommandId::Undo)->setEnabled(logUndo || logosUndo);
  frame_->action(CommandId::Redo)->setEnabled(logRedo || logosRedo);
  // The list's step is named when it is the one the command takes.
  frame_->ShowUndoNames(
      logosUndo && !LogStepFirst(logUndo, logosUndo) ? history_->undoText() : QString(),
      logosRedo && !LogStepFirst(logRedo, logosRedo) ? history_->redoText() : QString());
}

// ---- undo and redo ----

void Application::OnEditUndo() {
  // Undo and Redo share TakeStep, which gets the log's and the list's query and step members as
  // pointers.
  TakeStep(&QTextDocument::isUndoAvailable, &QPlainTextEdit::undo, &LogoHistory::canUndo,
           &LogoHistory::Undo);
}

void Application::OnEditRedo() {
  TakeStep(&QTextDocument::isRedoAvailable, &QPlainTextEdit::redo, &LogoHistory::canRedo,
           &LogoHistory::Redo);
}

void Application::TakeStep(bool (QTextDocument::*logCan)() const, void (QPlainTextEdit::*logStep)(),
                           bool (LogoHistory::*listCan)(), void (LogoHistory::*listStep)()) {
  // LogStepFirst chooses between the log's step and the list's step. Only the chosen one is taken,
  // and then every command state is refreshed.
  const bool listHasOne = (history_->*listCan)();
  if (LogStepFirst((view_->document()->*logCan)(), listHasOne)) {
    (view_->*logStep)();
  } else {
    (history_->*listStep)();
  }
  UpdateCommandStates();
}

// ---- shell commands ----

void Application::OnFileNew() {
  // The modified text gets its chance to be saved before the log is cleared.
  doc_->SaveModified();
  doc_->OnNewDocument();
  view_->OnInitialUpdate();
  UpdateCommandStates();
}

void Application::OnFileOpen() {
  const QString path = dialogs_.chooseOpenPath();
  // An empty path means the dialog was cancelled, and nothing changes.
  if (path.isEmpty()) return;
  doc_->SaveModified();
  OpenFile(path);
  UpdateCommandStates();
}

bool Application::OpenFile(const QString& path) {
  QString error;
  switch (doc_->ReadLogFile(path, &error)) {
    case LogDocument::OpenResult::Opened:
      view_->OnInitialUpdate();
      return true;
    case LogDocument::OpenResult::TooLarge:
      // The log keeps what it had: a refused file must not cost the user the text.
      dialogs_.showError(tr("The file is too large to open.") + QLatin1Char('\n') + path);
      return false;
    case LogDocument::OpenResult::Failed:
      dialogs_.showError(tr("Failed to open document.") + QLatin1Char('\n') + path +
                         QStringLiteral(": ") + error);
      return false;
  }
  // This is reached only for a result outside the three cases above.
  return false;
}

void Application::OnFileSave() {
  QString path = doc_->pathName();
  // A log without a path asks for one, suggesting its title. Cancelling saves nothing.
  if (path.isEmpty()) path = dialogs_.chooseSavePath(doc_->title());
  if (path.isEmpty()) return;
  QString error;
  if (!doc_->WriteLogFile(path, &error)) {
    dialogs_.showError(tr("Failed to save document.") + QLatin1Char('\n') + path +
                       QStringLiteral(": ") + error);
  }
}

void Application::OnFilePrint() {
  QPrinter printer(QPrinter::HighResolution);
  // A cancelled printer dialog prints nothing.
  if (!dialogs_.setUpPrinter(printer)) return;
  view_->PrintLog(printer);
}

void Application::OnAppAbout() {
  // The dialog is modal and lives on the stack, so it is gone when exec returns.
  AboutDialog about(frame_.get());
  about.exec();
}

// Each hook uses the frame as the dialog parent, and frame_ is read when the hook is called, not
// when it is built.
ShellDialogs Application::RealDialogs() {
  ShellDialogs real;
  // No filter and no default extension: the dialogs offer all files.
  real.chooseOpenPath = [this] { return QFileDialog::getOpenFileName(frame_.get()); };
  real.chooseSavePath = [this](const QString& suggested) {
    return QFileDialog::getSaveFileName(frame_.get(), QString(), suggested);
  };
  real.setUpPrinter = [this](QPrinter& printer) {
    QPrintDialog dialog(&printer, frame_.get());
    return dialog.exec() == QDialog::Accepted;
  };
  real.showError = [this](const QString& text) {
    // Errors appear as a warning box titled with the product title.
    QMessageBox::warning(frame_.get(), ProductTitle(), text);
  };
  return real;
}

}  // namespace lorvane::app

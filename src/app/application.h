// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The application: builds the frame, the terminal view with its station, the Logos panel
// and the document, runs the start-up sequence, and wires every command of the frame to its
// handler. Clear screen, Open, Save, Print, About and Exit are handled here; the logo
// commands, the panel's edits and files dropped on the window go to the station, which
// applies their rules; the frame's items, the panel and the undo history follow the station
// a few times a second, as an idle update would. What only the display server knows is
// not asked for on that tick: Paste follows the clipboard's changes, and the CAP, NUM and
// SCRL indicators the lock keys' changes, as the platform reports them.
//
// Undo (Ctrl+Z, Alt+Backspace) takes back the latest change: the user's cut or paste in the
// log when that came last, else the last step of the logo list (logo_history.h). Redo
// (Ctrl+Y) makes again what Undo took back last.

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/language.h"
#include "app/station_control.h"

class QPlainTextEdit;
class QPrinter;
class QTextDocument;

namespace lorvane::app {

class MainWindow;
class FileDropFilter;
class KeptLogos;
class LockKeysWatcher;
class LogDocument;
class LogoHistory;
class LogosPanel;
class TerminalView;

// The file and print dialogs of the shell commands; each can be replaced (the tests do).
struct ShellDialogs {
  std::function<QString()> chooseOpenPath;                              // empty: cancelled
  std::function<QString(const QString& suggestedName)> chooseSavePath;  // empty: cancelled
  std::function<bool(QPrinter&)> setUpPrinter;                          // false: cancelled
  std::function<void(const QString& text)> showError;
};

class Application : public QObject {
  Q_OBJECT
 public:
  Application(Language language, StationFactory factory);
  ~Application() override;

  // Start-up: the frame (hidden) with the view, its station and the document; a file given
  // on the command line opened into the log; the initial update, which shows the Port
  // Setting dialog; then the frame is shown. False when the file cannot be opened (the
  // message has been shown).
  bool InitInstance(const QString& fileArgument = {});

  MainWindow& frame() const { return *frame_; }
  TerminalView& view() const { return *view_; }
  LogosPanel& logosPanel() const { return *panel_; }
  LogDocument& doc() const { return *doc_; }
  ShellDialogs& dialogs() { return dialogs_; }
  Language language() const { return language_; }

  // The shell commands.
  void OnFileNew();
  void OnFileOpen();
  void OnFileSave();
  void OnFilePrint();
  void OnAppAbout();

  // Files dropped on the window: added after the logos held, as if chosen one after another
  // in the Load Image file dialog, when loading is allowed.
  void LoadDroppedFiles(const std::vector<std::string>& paths);

  // Brings every item's enabled state, the Logos panel and the undo history up to date
  // (the idle update).
  void UpdateCommandStates();

  // Edit > Undo and Redo.
  void OnEditUndo();
  void OnEditRedo();

  LogoHistory& history() const { return *history_; }
  KeptLogos& keptLogos() const { return *kept_; }

 private:
  bool OpenFile(const QString& path);
  void WireCommands();
  void BuildLogosPanel();
  bool CanLoad();
  void UpdateUndoItems();
  void UpdatePasteItem();
  // Whether Undo or Redo takes the log's step rather than the logo list's: when the log has
  // one and the user's edit of the log came last, or the list has none.
  bool LogStepFirst(bool logCan, bool listCan) const {
    return logCan && (lastChange_ == LastChange::Log || !listCan);
  }
  void TakeStep(bool (QTextDocument::*logCan)() const, void (QPlainTextEdit::*logStep)(),
                bool (LogoHistory::*listCan)(), void (LogoHistory::*listStep)());
  ShellDialogs RealDialogs();

  Language language_;
  StationFactory factory_;
  std::unique_ptr<MainWindow> frame_;
  TerminalView* view_ = nullptr;  // owned by the frame
  LogosPanel* panel_ = nullptr;   // owned by the frame
  FileDropFilter* drops_ = nullptr;
  std::unique_ptr<KeptLogos> kept_;
  LogoHistory* history_ = nullptr;
  LockKeysWatcher* lockKeys_ = nullptr;
  // Which came last, the user's edit of the log or a step of the logo list: Undo and Redo
  // go there first.
  enum class LastChange { Logos, Log } lastChange_ = LastChange::Logos;
  std::unique_ptr<LogDocument> doc_;
  ShellDialogs dialogs_;
  QTimer idleUpdate_;
};

}  // namespace lorvane::app

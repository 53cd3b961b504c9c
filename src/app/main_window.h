// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The main window: 670 x 450, titled with the product's name, with the menu bar, the
// toolbar of 30 x 30 buttons, the status bar and a place for the Logos panel. It owns one
// action per command; the menus, the toolbar and the shortcut table share them. Commands
// are wired by the application (application.h); the frame itself only shows and hides its
// bars and panel and shows prompts.
//
// With the Logos panel beside the log, the frame opens (or grows, when the panel is shown)
// wide enough for both, within the screen, and keeps the log at least as wide as its room
// (the listing's columns) while the window is wide enough: the panel gives way first. While
// the panel is shown, the Edit menu also holds Undo and Redo of the logo list; hidden, the
// menus are the classic ones (the keys work either way).

#include <QMainWindow>

#include <map>

#include "app/commands.h"
#include "app/language.h"
#include "config/paper_settings.h"

class QAction;
class QDockWidget;
class QMenu;
class QToolBar;

namespace lorvane::app {

class StatusPanes;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(Language language, QWidget* parent = nullptr);

  // The action of a command; every command of the window has one.
  QAction* action(CommandId id) const;
  StatusPanes& panes() const { return *panes_; }
  QToolBar* toolBar() const { return toolBar_; }
  const std::vector<QMenu*>& menus() const { return menus_; }

  // The commands on the toolbar, in button order; 0 stands for a separator.
  static std::vector<int> ToolbarLayout(Language language);

  // Docks the Logos panel on the side `state` names, shown or hidden as it says, and lets
  // the View menu's Logos item show and hide it.
  void AttachLogosPanel(QDockWidget* panel, const LogosPanelState& state);
  // Where the panel stands now.
  LogosPanelState logosPanelState() const;

  // The width the log keeps beside the panel (its listing's columns).
  void SetLogRoom(int width);
  int logRoom() const { return logRoom_; }
  // The window width that holds the log's room and the panel beside it, within the screen.
  int FittingWidth() const;

  // The names of the steps Undo and Redo would take back or make again (empty: none).
  void ShowUndoNames(const QString& undo, const QString& redo);

 protected:
  void resizeEvent(QResizeEvent* e) override;

  bool event(QEvent* e) override;

 private:
  QAction* MakeAction(CommandId id, const QString& text);
  void BuildActions();
  void BuildMenus();
  void BuildToolBar(Language language);
  bool PanelBesideLog() const;
  int SeparatorWidth() const;
  void ShowWorkbenchItems(bool shown);
  void GrowForPanel();
  void KeepLogRoom();

  std::map<CommandId, QAction*> actions_;
  std::vector<QMenu*> menus_;
  StatusPanes* panes_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QDockWidget* logosPanel_ = nullptr;
  QAction* workbenchSeparator_ = nullptr;
  int logRoom_ = 0;
};

}  // namespace lorvane::app

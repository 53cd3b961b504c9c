// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/main_window.h"

#include <QAction>
#include <QDockWidget>
#include <QIcon>
#include <QMenuBar>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

#include "app/artwork.h"
#include "app/core_texts.h"
#include "app/status_panes.h"

namespace lorvane::app {

namespace {

// Toolbar buttons show their prompt in the status bar and no tooltip.
class NoToolTips : public QObject {
 public:
  using QObject::QObject;
  // Returning true swallows every ToolTip event for a watched button; all other events pass on.
  // One instance, parented to the toolbar, serves all its buttons.
  bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::ToolTip; }
};

// The ToolbarLayout entry that BuildToolBar turns into a separator instead of a button.
constexpr int kSeparator = 0;

QIcon AppIcon() {
  QIcon icon;
  // Pixmaps are drawn at five sizes so Qt can pick the nearest one for each place the icon
  // appears.
  for (int size : {16, 24, 32, 48, 64}) icon.addPixmap(QPixmap::fromImage(DrawAppIcon(size)));
  return icon;
}

}  // namespace

// Order matters. The status bar must exist before BuildToolBar wires the Status Bar toggle to it.
// BuildActions must run before the menus and the toolbar, which look actions up by command.
MainWindow::MainWindow(Language language, QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(ProductTitle());
  setWindowIcon(AppIcon());
  resize(670, 450);
  panes_ = new StatusPanes(this);
  setStatusBar(panes_);
  BuildActions();
  BuildMenus();
  BuildToolBar(language);
}

QAction* MainWindow::action(CommandId id) const {
  // Only commands passed to MakeAction in BuildActions have an entry.
  const auto it = actions_.find(id);
  Q_ASSERT(it != actions_.end());
  return it->second;
}

QAction* MainWindow::MakeAction(CommandId id, const QString& text) {
  auto* a = new QAction(text, this);
  // The status tip reaches the frame as a StatusTip event, which event() sends to the status
  // panes.
  a->setStatusTip(CommandPrompt(id));
  // The command is stored as an int in the action's data, so a handler can tell which command
  // fired. A second call for the same id replaces the map entry.
  a->setData(static_cast<int>(id));
  actions_[id] = a;
  return a;
}

void MainWindow::BuildActions() {
  // A label after the tab is only a label: the shortcut table below binds the keys.
  MakeAction(CommandId::NewConnection, tr("&New Connection..."));
  MakeAction(CommandId::Connect, tr("&Connect\tCtrl+C"));
  MakeAction(CommandId::Disconnect, tr("&Disconnect\tCtrl+D"));
  MakeAction(CommandId::LoadImage, tr("Load Image file"));
  MakeAction(CommandId::LogoTestPrint, tr("Logo Test Print"));
  MakeAction(CommandId::Exit, tr("E&xit"));
  MakeAction(CommandId::Copy, tr("&Copy\tCtrl+C"));
  MakeAction(CommandId::Cut, tr("Cu&t\tCtrl+X"));
  MakeAction(CommandId::Paste, tr("&Paste\tCtrl+V"));
  MakeAction(CommandId::ClearScreen, tr("&Clear screen\tCtrl+N"));
  MakeAction(CommandId::Undo, tr("&Undo\tCtrl+Z"));
  MakeAction(CommandId::Redo, tr("&Redo\tCtrl+Y"));
  MakeAction(CommandId::ToggleToolbar, tr("&Toolbar"))->setCheckable(true);
  MakeAction(CommandId::ToggleStatusBar, tr("&Status Bar"))->setCheckable(true);
  MakeAction(CommandId::ToggleLogosPanel, tr("&Logos"))->setCheckable(true);
  MakeAction(CommandId::SerialSetting, tr("Serial Port Setting\tCtrl+S"));
  MakeAction(CommandId::Download, tr("&Download\tCtrl+D"));
  MakeAction(CommandId::About, tr("&About Lorvane..."));
  // Keyboard only.
  for (CommandId id : {CommandId::Open, CommandId::Save, CommandId::Print, CommandId::NextPane,
                       CommandId::PreviousPane}) {
    // Empty text: these actions appear in no menu and exist so that the shortcut table has actions
    // to bind keys to.
    MakeAction(id, QString());
  }
  // Toolbar only, with no handler: greyed in every state.
  for (CommandId id : {CommandId::SetPrinterMode, CommandId::SendDataBlock, CommandId::Unnamed32789,
                       CommandId::Unnamed32793}) {
    // The prompt doubles as the text, and the action is disabled from the start.
    MakeAction(id, CommandPrompt(id))->setEnabled(false);
  }

  // All key sequences of a command are gathered first, since Accelerators may list one command
  // several times. setShortcuts then receives them together, instead of each later call replacing
  // the earlier ones.
  std::map<CommandId, QList<QKeySequence>> keys;
  for (const Accelerator& a : Accelerators()) keys[a.command].append(a.keys);
  for (const auto& [id, sequences] : keys) {
    QAction* a = action(id);
    a->setShortcuts(sequences);
    // Adding the action to the frame makes its shortcut fire even though keyboard-only actions sit
    // in no menu or toolbar.
    addAction(a);  // the shortcut works anywhere in the frame
  }
}

void MainWindow::BuildMenus() {
  struct Item {
    CommandId id;
    bool separatorBefore;
  };
  struct Menu {
    const char* title;
    std::vector<Item> items;
  };
  // Titles are only marked for translation here; tr in the loop below translates them in this
  // class's context.
  const std::vector<Menu> menus = {
      {QT_TR_NOOP("&File"),
       {{CommandId::NewConnection, false},
        {CommandId::Connect, false},
        {CommandId::Disconnect, false},
        {CommandId::LoadImage, true},
        {CommandId::LogoTestPrint, true},
        {CommandId::Exit, true}}},
      {QT_TR_NOOP("&Edit"),
       {{CommandId::Copy, false},
        {CommandId::Cut, false},
        {CommandId::Paste, false},
        {CommandId::ClearScreen, true}}},
      {QT_TR_NOOP("&View"),
       {{CommandId::ToggleToolbar, false},
        {CommandId::ToggleStatusBar, false},
        {CommandId::ToggleLogosPanel, false}}},
      {QT_TR_NOOP("&Setup"), {{CommandId::SerialSetting, false}}},
      {QT_TR_NOOP("&Transfer"), {{CommandId::Download, false}}},
      {QT_TR_NOOP("&Help"), {{CommandId::About, false}}},
  };
  for (const Menu& m : menus) {
    QMenu* menu = menuBar()->addMenu(tr(m.title));
    for (const Item& item : m.items) {
      if (item.separatorBefore) menu->addSeparator();
      menu->addAction(action(item.id));
    }
    // menus_ keeps the menus in table order, so index 1 is Edit, which ShowWorkbenchItems relies
    // on.
    menus_.push_back(menu);
  }
}

std::vector<int> MainWindow::ToolbarLayout(Language language) {
  auto id = [](CommandId c) { return static_cast<int>(c); };
  // A fixed head of image, connection, transfer and test-print groups, each closed by a separator.
  // Four tail commands follow, whose order depends on the language; Japanese, for example, puts
  // SetPrinterMode last.
  std::vector<int> layout = {id(CommandId::LoadImage),
                             kSeparator,
                             id(CommandId::Connect),
                             id(CommandId::Disconnect),
                             kSeparator,
                             id(CommandId::SerialSetting),
                             id(CommandId::Download),
                             kSeparator,
                             id(CommandId::LogoTestPrint),
                             kSeparator};
  const std::vector<int> englishTail = {id(CommandId::SetPrinterMode), id(CommandId::SendDataBlock),
                                        id(CommandId::Unnamed32793), id(CommandId::Unnamed32789)};
  const std::vector<int> japaneseTail = {id(CommandId::SendDataBlock), id(CommandId::Unnamed32793),
                                         id(CommandId::Unnamed32789),
                                         id(CommandId::SetPrinterMode)};
  const auto& tail = language == Language::Japanese ? japaneseTail : englishTail;
  layout.insert(layout.end(), tail.begin(), tail.end());
  return layout;
}

void MainWindow::BuildToolBar(Language language) {
  toolBar_ = addToolBar(tr("Toolbar"));
  // The object name lets QMainWindow save and restore the toolbar's state.
  toolBar_->setObjectName(QStringLiteral("toolbar128"));
  toolBar_->setIconSize(QSize(kToolbarImageSize, kToolbarImageSize));
  toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
  auto* noToolTips = new NoToolTips(toolBar_);
  for (int entry : ToolbarLayout(language)) {
    if (entry == kSeparator) {
      toolBar_->addSeparator();
      continue;
    }
    const auto id = static_cast<CommandId>(entry);
    QAction* a = action(id);
    a->setIcon(QIcon(QPixmap::fromImage(DrawToolbarImage(id))));
    toolBar_->addAction(a);
    // The filter goes on the button made for the action, which is where hover tooltips arise.
    toolBar_->widgetForAction(a)->installEventFilter(noToolTips);
  }
  QAction* toggleToolbar = action(CommandId::ToggleToolbar);
  // The mark is checked before the connection exists, so setup emits nothing to the bar.
  toggleToolbar->setChecked(true);
  connect(toggleToolbar, &QAction::toggled, toolBar_, &QToolBar::setVisible);
  connect(toolBar_, &QToolBar::visibilityChanged, toggleToolbar, [this, toggleToolbar] {
    // Follows the bar itself, so hiding it by other means keeps the mark right.
    if (!isHidden()) toggleToolbar->setChecked(toolBar_->isVisible());
  });
  QAction* toggleStatus = action(CommandId::ToggleStatusBar);
  toggleStatus->setChecked(true);
  connect(toggleStatus, &QAction::toggled, panes_, &QStatusBar::setVisible);
}

void MainWindow::AttachLogosPanel(QDockWidget* panel, const LogosPanelState& state) {
  logosPanel_ = panel;
  // state.side is cast straight to a Qt dock area, so it must hold one of Qt::DockWidgetArea's
  // values.
  addDockWidget(static_cast<Qt::DockWidgetArea>(state.side), panel);
  panel->setVisible(state.shown);
  QAction* toggle = action(CommandId::ToggleLogosPanel);
  // The mark and the menu are set before the connections below, so setup does not run the toggle
  // handlers.
  toggle->setChecked(state.shown);
  ShowWorkbenchItems(state.shown);
  // This does nothing when the panel is hidden, floating or docked above or below the log.
  GrowForPanel();
  connect(toggle, &QAction::toggled, panel, &QDockWidget::setVisible);
  // Hiding the panel never narrows the window; only showing it can widen it.
  connect(toggle, &QAction::toggled, this, [this](bool shown) {
    ShowWorkbenchItems(shown);
    if (shown) GrowForPanel();
  });
  connect(panel, &QDockWidget::visibilityChanged, toggle, [this, panel, toggle] {
    // Follows the panel itself, so closing it by its own button clears the mark.
    if (!isHidden()) toggle->setChecked(panel->isVisible());
  });
  // Moving the panel to another side or floating it decides whether the log's room applies, so the
  // width cap is computed again.
  connect(panel, &QDockWidget::dockLocationChanged, this, [this] { KeepLogRoom(); });
  connect(panel, &QDockWidget::topLevelChanged, this, [this] { KeepLogRoom(); });
}

// Undo and Redo of the logo list head the Edit menu while the panel is shown.
void MainWindow::ShowWorkbenchItems(bool shown) {
  QMenu* edit = menus_[1];
  QAction* undo = action(CommandId::Undo);
  // Whether Undo is already in the menu serves as the current state, so a repeated call with the
  // same value does nothing.
  const bool inMenu = edit->actions().contains(undo);
  if (shown == inMenu) return;
  QAction* redo = action(CommandId::Redo);
  if (shown) {
    // value(0) is the first action, or null on an empty menu, where insertAction appends. Undo,
    // Redo and a new separator end up ahead of Copy, in that order.
    QAction* first = edit->actions().value(0);
    edit->insertAction(first, undo);
    edit->insertAction(first, redo);
    workbenchSeparator_ = edit->insertSeparator(first);
  } else {
    edit->removeAction(undo);
    edit->removeAction(redo);
    edit->removeAction(workbenchSeparator_);
    // insertSeparator created this action for the menu. It is deleted once removed, and each show
    // makes a fresh one.
    delete workbenchSeparator_;
    workbenchSeparator_ = nullptr;
  }
}

void MainWindow::ShowUndoNames(const QString& undo, const QString& redo) {
  const auto show = [this](CommandId id, const QString& text) {
    // Text is set only when it differs, so the idle update can call this often without setting the
    // text anew each time.
    if (action(id)->text() != text) action(id)->setText(text);
  };
  // For example, an undo name "Move" gives "&Undo Move\tCtrl+Z"; an empty name gives the plain
  // item.
  show(CommandId::Undo, undo.isEmpty() ? tr("&Undo\tCtrl+Z") : tr("&Undo %1\tCtrl+Z").arg(undo));
  show(CommandId::Redo, redo.isEmpty() ? tr("&Redo\tCtrl+Y") : tr("&Redo %1\tCtrl+Y").arg(redo));
}

void MainWindow::SetLogRoom(int width) {
  logRoom_ = width;
  KeepLogRoom();
}

int MainWindow::SeparatorWidth() const {
  return style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
}

bool MainWindow::PanelBesideLog() const {
  if (logosPanel_ == nullptr || logosPanel_->isHidden() || logosPanel_->isFloating()) return false;
  const Qt::DockWidgetArea side = dockWidgetArea(logosPanel_);
  return side == Qt::LeftDockWidgetArea || side == Qt::RightDockWidgetArea;
}

int MainWindow::FittingWidth() const {
  if (!PanelBesideLog()) return width();
  // Example: logRoom_ 400, a 4-pixel separator and a 250-pixel panel hint want 654. With an
  // available width of 1280 and a 16-pixel frame, room is 1264, so 654 is returned. The result is
  // never below the current width.
  const int wanted = logRoom_ + SeparatorWidth() + logosPanel_->sizeHint().width();
  const QScreen* on = screen();
  const int room = on ? on->availableGeometry().width() - (frameGeometry().width() - width())
                      : wanted;
  return std::max(width(), std::min(wanted, room));
}

// Wider when the panel needs it, never narrower; a window that would then run off the
// screen moves back onto it.
void MainWindow::GrowForPanel() {
  // A maximised or full-screen window keeps its size.
  if (!PanelBesideLog() || isMaximized() || isFullScreen()) return;
  const int wanted = FittingWidth();
  if (wanted <= width()) return;
  resize(wanted, height());
  if (const QScreen* on = screen(); on && isVisible()) {
    const QRect room = on->availableGeometry();
    if (frameGeometry().right() > room.right())
      move(std::max(room.left(), x() - (frameGeometry().right() - room.right())), y());
  }
  // The panel gets everything beyond the log's room and the separator, and never a negative width.
  resizeDocks({logosPanel_}, {std::max(0, wanted - logRoom_ - SeparatorWidth())}, Qt::Horizontal);
  KeepLogRoom();
}

// The panel may take what the window has beyond the log's room, and never less than it
// needs itself: in a narrower window the log gives way.
void MainWindow::KeepLogRoom() {
  if (logosPanel_ == nullptr) return;
  if (!PanelBesideLog() || logRoom_ == 0) {
    // With no cap to keep (panel hidden, floating, above or below the log, or no room set yet),
    // the panel's width is free again.
    logosPanel_->setMaximumWidth(QWIDGETSIZE_MAX);
    return;
  }
  const int room = width() - logRoom_ - SeparatorWidth();
  // Example: width 900, logRoom_ 600 and a 4-pixel separator cap the panel at 296. When its
  // minimum size hint is larger, the hint wins and the log is squeezed instead.
  logosPanel_->setMaximumWidth(std::max(logosPanel_->minimumSizeHint().width(), room));
}

void MainWindow::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  // Every resize of the window moves the cap, so the panel rather than the log takes up or gives
  // back the change.
  KeepLogRoom();
}

LogosPanelState MainWindow::logosPanelState() const {
  LogosPanelState state;
  if (logosPanel_ == nullptr) return state;
  // Taken from the View item's mark, which the visibility handler leaves alone while the window is
  // hidden. A window closed with the panel open therefore still records it as shown.
  state.shown = action(CommandId::ToggleLogosPanel)->isChecked();
  // The raw area value, which AttachLogosPanel casts back.
  state.side = uint32_t(dockWidgetArea(logosPanel_));
  return state;
}

bool MainWindow::event(QEvent* e) {
  if (e->type() == QEvent::StatusTip) {
    // Every action's status tip goes to the status panes instead of QMainWindow's default message;
    // returning true stops the default handling.
    panes_->ShowPrompt(static_cast<QStatusTipEvent*>(e)->tip());
    return true;
  }
  return QMainWindow::event(e);
}

}  // namespace lorvane::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/status_panes.h"

#include <QLabel>

#include <algorithm>

namespace lorvane::app {

namespace {

// The message pane keeps room for its whole text (a long one up to kMessageRoom average
// characters), so the window cannot squeeze it.
class MessagePane : public QLabel {
 public:
  static constexpr int kMessageRoom = 64;
  using QLabel::QLabel;
  QSize minimumSizeHint() const override {
    const int most = fontMetrics().averageCharWidth() * kMessageRoom;
    return {std::min(QLabel::sizeHint().width(), most), QLabel::minimumSizeHint().height()};
  }
};

// Panes 1 and 2 ask for their text's width and give way when the window is narrow.
class GivingPane : public QLabel {
 public:
  using QLabel::QLabel;
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
};

// A pane with a sunken frame; its text sits two pixels in from the frame, which leaves the
// default window width enough for all six panes.
QLabel* Sunken(QLabel* label) {
  label->setFrameShape(QFrame::StyledPanel);
  label->setFrameShadow(QFrame::Sunken);
  label->setIndent(2);
  return label;
}

}  // namespace

StatusPanes::StatusPanes(QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(true);
  panes_[0] = new MessagePane(this);
  panes_[0]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  addWidget(panes_[0], 1);
  for (int i = 1; i < 3; ++i) {
    panes_[i] = Sunken(new GivingPane(this));
    panes_[i]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    addPermanentWidget(panes_[i]);
  }
  // The indicators keep their texts in both languages.
  const char* const names[3] = {"CAP", "NUM", "SCRL"};
  for (int i = 0; i < 3; ++i) {
    indicators_[i] = Sunken(new QLabel(QString::fromLatin1(names[i]), this));
    indicators_[i]->setEnabled(false);  // until the platform tells the lock state
    addPermanentWidget(indicators_[i]);
  }
  ShowPrompt({});
}

void StatusPanes::SetPaneText(int pane, const QString& text) {
  if (pane < 0 || pane > 2) return;
  QString shown = text;
  shown.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  panes_[static_cast<size_t>(pane)]->setText(shown.trimmed());
}

void StatusPanes::ShowLockKeys(const std::optional<LockKeys>& keys) {
  const LockKeys on = keys.value_or(LockKeys{});
  const bool lit[3] = {on.capsLock, on.numLock, on.scrollLock};
  for (size_t i = 0; i < indicators_.size(); ++i) indicators_[i]->setEnabled(lit[i]);
}

QString StatusPanes::paneText(int pane) const {
  if (pane < 0 || pane > 2) return {};
  return panes_[static_cast<size_t>(pane)]->text();
}

void StatusPanes::ShowPrompt(const QString& prompt) {
  SetPaneText(0, prompt.isEmpty() ? tr("Ready") : prompt);
}

}  // namespace lorvane::app

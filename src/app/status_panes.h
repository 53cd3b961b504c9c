// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The status bar: three text panes, then the CAP, NUM and SCRL key indicators. Pane 0 is
// also the message pane: it shows "Ready" when idle and the prompt of the menu item or
// toolbar button under the pointer while the user browses; text set for it by the program
// stays until the next prompt. Each pane is as wide as its text: pane 0 keeps room for
// what it shows and takes the width left over; panes 1 and 2 give way first when the window
// is too narrow for all three.

#include <QStatusBar>

#include <array>
#include <optional>

#include "app/lock_keys.h"

class QLabel;

namespace lorvane::app {

class StatusPanes : public QStatusBar {
  Q_OBJECT
 public:
  explicit StatusPanes(QWidget* parent = nullptr);

  // Sets pane 0, 1 or 2; other numbers are ignored. Line breaks in `text` are not shown.
  void SetPaneText(int pane, const QString& text);
  QString paneText(int pane) const;

  // The prompt of what the user points at; empty shows "Ready" again.
  void ShowPrompt(const QString& prompt);

  // The three text panes, in order.
  const std::array<QLabel*, 3>& textPanes() const { return panes_; }

  // Lights each indicator whose lock is on; nothing known greys all three.
  void ShowLockKeys(const std::optional<LockKeys>& keys);

  // The key indicator labels, in order CAP, NUM, SCRL.
  const std::array<QLabel*, 3>& indicators() const { return indicators_; }

 private:
  std::array<QLabel*, 3> panes_{};
  std::array<QLabel*, 3> indicators_{};
};

}  // namespace lorvane::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The strip the Logos panel shows while a load runs: "Loading 12 of 60: name", a bar of the
// files done, and Cancel, which ends the load as the dialog's Cancel would. It shows what it
// is given and keeps nothing; it is hidden while no load runs.

#include <QWidget>

#include <optional>

#include "imaging/load_job.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace lorvane::app {

class LoadProgressStrip : public QWidget {
  Q_OBJECT
 public:
  explicit LoadProgressStrip(QWidget* parent = nullptr);

  // Where the load stands, or nothing to hide the strip.
  void Show(const std::optional<LoadProgress>& progress);

  // The whole text ("Loading 12 of 60: name"), which the label shortens to its width.
  const QString& text() const { return text_; }
  QLabel* label() const { return label_; }
  QProgressBar* bar() const { return bar_; }
  QPushButton* cancelButton() const { return cancel_; }

 signals:
  void cancelRequested();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void ShowText();

  QLabel* label_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QString text_;  // whole; the label shows as much of it as fits
};

}  // namespace lorvane::app

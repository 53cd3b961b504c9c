// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The progress window of a transfer: a bar from 0 to 100. It is modeless; the window shows
// it on the worker's behalf before the first write and removes it after the print prompt.

#include <QDialog>

class QProgressBar;

namespace lorvane::app {

class DownloadProgressDialog : public QDialog {
  Q_OBJECT
 public:
  explicit DownloadProgressDialog(QWidget* parent = nullptr);

  void SetPosition(int percent);
  QProgressBar* bar() const { return bar_; }

 private:
  QProgressBar* bar_ = nullptr;
};

}  // namespace lorvane::app

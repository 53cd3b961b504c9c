// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/download_progress_dialog.h"

#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace lorvane::app {

DownloadProgressDialog::DownloadProgressDialog(QWidget* parent) : QDialog(parent) {
  // The same caption in both languages.
  setWindowTitle(QStringLiteral("Downloading..."));
  // Modeless: the window behind it goes on working while the bar shows.
  setModal(false);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  // Only the bar is drawn, with no percentage text.
  bar_->setTextVisible(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar_);
  resize(440, 60);
}

void DownloadProgressDialog::SetPosition(int percent) {
  // Values out of range are clamped: -5 shows as 0, 130 as 100.
  bar_->setValue(std::clamp(percent, 0, 100));
}

}  // namespace lorvane::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/load_progress_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace lorvane::app {

// Builds the file-name label above a row holding the bar and Cancel, then hides the strip until
// Show is given progress.
LoadProgressStrip::LoadProgressStrip(QWidget* parent) : QWidget(parent) {
  label_ = new QLabel(this);
  label_->setTextFormat(Qt::PlainText);
  // A long file name is cut short, never widening the panel.
  label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bar_ = new QProgressBar(this);
  bar_->setTextVisible(false);
  cancel_ = new QPushButton(tr("Cancel"), this);
  // Cancel only re-emits as cancelRequested; whoever runs the load must connect to it and end the
  // load.
  connect(cancel_, &QPushButton::clicked, this, &LoadProgressStrip::cancelRequested);
  auto* row = new QHBoxLayout;
  row->addWidget(bar_, 1);
  row->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label_);
  layout->addLayout(row);
  hide();
}

// Nothing hides the strip and returns before the text is touched, so text() keeps the last load's
// words.
void LoadProgressStrip::Show(const std::optional<LoadProgress>& progress) {
  setVisible(progress.has_value());
  if (!progress) return;
  text_ = tr("Loading %1 of %2: %3")
              .arg(progress->number)
              .arg(progress->total)
              .arg(QString::fromStdString(progress->name));
  bar_->setRange(0, int(progress->total));
  // Example: number 12 of total 60 gives a range of 0 to 60 and a value of 11, the eleven files
  // finished before the twelfth.
  bar_->setValue(int(progress->number - 1));  // the files before this one are done
  ShowText();
}

void LoadProgressStrip::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The shortened text depends on the label's width, so it is cut again at each resize.
  ShowText();
}

void LoadProgressStrip::ShowText() {
  // ElideMiddle keeps both the start and the end of the text; the tooltip always holds the whole
  // of it.
  label_->setText(label_->fontMetrics().elidedText(text_, Qt::ElideMiddle, label_->width()));
  label_->setToolTip(text_);
}

}  // namespace lorvane::app

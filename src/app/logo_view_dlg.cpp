// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/logo_view_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <array>

namespace lorvane::app {

namespace {

// Whole steps only, so that every dot is a square of whole pixels.
constexpr std::array<int, 8> kZoomSteps{1, 2, 3, 4, 6, 8, 12, 16};
// A zoomed picture stays within what an image may hold on either side.
constexpr int kLargestSide = 16384;

}  // namespace

LogoViewDlg::LogoViewDlg(const QImage& dots, const QString& name, QWidget* parent)
    : QDialog(parent), dots_(dots) {
  setWindowTitle(tr("Logo %1").arg(name));
  // `side` is the longer side of the logo, at least 1 so an empty image still gets a zoom. Because
  // the steps run upwards, the last one that fits wins: a logo 3000 dots wide fits at 4 (12000)
  // but not at 6 (18000), so largestZoom_ is 4. A side above 16384 fits no step and keeps the
  // starting 1.
  const int side = std::max({dots_.width(), dots_.height(), 1});
  for (int step : kZoomSteps)
    if (side * step <= kLargestSide) largestZoom_ = step;

  picture_ = new QLabel;
  picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  area_ = new QScrollArea(this);
  area_->setWidget(picture_);
  // The label keeps the size of its pixmap, and the area scrolls over it rather than squeezing it.
  area_->setWidgetResizable(false);
  area_->setAlignment(Qt::AlignCenter);  // a logo smaller than the window sits in its middle
  area_->setBackgroundRole(QPalette::Dark);
  // The filter on the viewport sees the wheel before the scroll area does, so eventFilter can turn
  // Ctrl+wheel into zoom instead of a scroll.
  area_->viewport()->installEventFilter(this);

  zoomOut_ = new QPushButton(tr("Zoom Out"), this);
  zoomIn_ = new QPushButton(tr("Zoom In"), this);
  actualSize_ = new QPushButton(tr("Actual Size"), this);
  zoomLabel_ = new QLabel(this);
  connect(zoomOut_, &QPushButton::clicked, this, &LogoViewDlg::ZoomOut);
  connect(zoomIn_, &QPushButton::clicked, this, &LogoViewDlg::ZoomIn);
  connect(actualSize_, &QPushButton::clicked, this, &LogoViewDlg::ActualSize);
  new QShortcut(QKeySequence::ZoomIn, this, this, &LogoViewDlg::ZoomIn);
  new QShortcut(QKeySequence::ZoomOut, this, this, &LogoViewDlg::ZoomOut);
  new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), this, this, &LogoViewDlg::ActualSize);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(zoomOut_);
  buttons->addWidget(zoomIn_);
  buttons->addWidget(actualSize_);
  buttons->addStretch();
  buttons->addWidget(zoomLabel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(area_, 1);
  layout->addLayout(buttons);
  ShowAt(1);
  // The logo plus room for the frame and the buttons, kept within sensible limits: 576 x 100 dots
  // opens the dialog at 636 x 210.
  resize(std::clamp(dots_.width() + 60, 320, 900), std::clamp(dots_.height() + 110, 200, 700));
}

void LogoViewDlg::ShowAt(int zoom) {
  // Any request outside 1..largestZoom_ lands on the nearest end. For example, a shortcut asking
  // for 6 while largestZoom_ is 4 shows 4.
  zoom_ = std::clamp(zoom, 1, largestZoom_);
  // FastTransformation copies each dot into a zoom_ by zoom_ block, with no smoothing between
  // dots.
  QPixmap pixmap = QPixmap::fromImage(
      dots_.scaled(dots_.size() * zoom_, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  // One dot is `zoom_` device pixels, whatever the screen's density.
  pixmap.setDevicePixelRatio(devicePixelRatioF());
  picture_->setPixmap(pixmap);
  // The label takes the pixmap's size, so the scroll range follows the zoom.
  picture_->adjustSize();
  // A zoom of 3 reads 300%.
  zoomLabel_->setText(QStringLiteral("%1%").arg(zoom_ * 100));
  zoomIn_->setEnabled(zoom_ < largestZoom_);
  zoomOut_->setEnabled(zoom_ > 1);
}

void LogoViewDlg::ZoomIn() {
  // upper_bound finds the first step above the current zoom; at 16 there is none, and nothing
  // changes.
  const auto next = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), zoom_);
  if (next != kZoomSteps.end()) ShowAt(*next);
}

void LogoViewDlg::ZoomOut() {
  // lower_bound lands on the current step, so the one before it is the next step down; at 1 that
  // is the start of the table, and nothing changes.
  const auto at = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), zoom_);
  if (at != kZoomSteps.begin()) ShowAt(*(at - 1));
}

void LogoViewDlg::ActualSize() {
  ShowAt(1);
}

QPixmap LogoViewDlg::shown() const {
  return picture_->pixmap();
}

// Ctrl+wheel moves one step for each wheel event, however large the turn, and the event is
// consumed even when it has no vertical part, so the view never scrolls while Ctrl is held.
// Without Ctrl the wheel goes on to the base class as usual.
bool LogoViewDlg::eventFilter(QObject* watched, QEvent* e) {
  if (watched == area_->viewport() && e->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(e);
    if (wheel->modifiers() & Qt::ControlModifier) {
      if (wheel->angleDelta().y() > 0) ZoomIn();
      if (wheel->angleDelta().y() < 0) ZoomOut();
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

}  // namespace lorvane::app

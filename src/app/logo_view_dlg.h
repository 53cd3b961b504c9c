// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// A logo seen dot for dot: at 1:1 one screen pixel is one dot (on a high-density screen
// too), and it zooms in by whole steps, so every dot stays a sharp square. Zoom In, Zoom Out
// and Actual Size are buttons and the usual keys; Ctrl and the mouse wheel zoom as well. A
// logo smaller than the window sits in its middle.

#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;
class QScrollArea;

namespace lorvane::app {

class LogoViewDlg : public QDialog {
  Q_OBJECT
 public:
  // `dots` is the logo as one pixel a dot (DotsImage); `name` goes into the title.
  LogoViewDlg(const QImage& dots, const QString& name, QWidget* parent = nullptr);

  int zoom() const { return zoom_; }  // screen pixels a dot, each way
  void ZoomIn();
  void ZoomOut();
  void ActualSize();

  // The picture as shown, in device pixels.
  QPixmap shown() const;
  QPushButton* zoomInButton() const { return zoomIn_; }
  QPushButton* zoomOutButton() const { return zoomOut_; }
  QPushButton* actualSizeButton() const { return actualSize_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void ShowAt(int zoom);

  QImage dots_;
  int zoom_ = 1;
  int largestZoom_ = 1;
  QScrollArea* area_ = nullptr;
  QLabel* picture_ = nullptr;
  QLabel* zoomLabel_ = nullptr;
  QPushButton* zoomIn_ = nullptr;
  QPushButton* zoomOut_ = nullptr;
  QPushButton* actualSize_ = nullptr;
};

}  // namespace lorvane::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The rows of the Logos panel, one logo a row. A row is an item that holds its kept logo
// (kept_logos.h) and lives as long as the logo stays in the list: ShowLogos follows the
// station's logos by moving, inserting and deleting rows, so a move or a removal renders no
// thumbnail again and leaves every other row as it was. The thumbnail column is drawn by
// ThumbnailDelegate, dot for dot, at the list's thumbnail size; Ctrl and the mouse wheel
// switch between the small and the large size. An empty list says how to add logos.
//
// The user rearranges rows here: a row dragged onto another takes that row's place, Delete
// asks to remove the current row, and Ctrl+Up and Ctrl+Down ask to move it. The list only
// asks; the panel hands each request to the station. Only a row dragged from this list is
// taken: a row of another window (another run of the program) is refused.

#include <QTreeWidget>

#include <functional>
#include <memory>
#include <vector>

#include "app/kept_logos.h"

class QMimeData;

namespace lorvane::app {

class LogoList : public QTreeWidget {
  Q_OBJECT
 public:
  enum Column { kIndex, kThumbnail, kName, kSize, kBlocks, kPaper, kColumns };

  // The thumbnail sizes, in screen pixels (before the screen's own scaling).
  static constexpr QSize kSmallThumbnails{96, 32};
  static constexpr QSize kLargeThumbnails{192, 64};

  // Thumbnails come from `kept`, which must outlive the list.
  explicit LogoList(KeptLogos& kept, QWidget* parent = nullptr);

  // What a drag of row `row` of this window's list carries (the panel's own kind of data,
  // not files).
  static QMimeData* RowDragData(int row);

  // One row a logo of `logos`, in order. Rows of logos that stay keep their item; new logos
  // get a row made by the describer; the current row follows its logo. True when any row
  // was added, removed or moved.
  bool ShowLogos(const KeptLogoList& logos);
  // Fills the columns of a new row from its logo (the panel's texts).
  void SetDescriber(std::function<void(QTreeWidgetItem& row, const KeptLogo& logo)> describe) {
    describe_ = std::move(describe);
  }

  // The kept logo of a row; null for a row out of range.
  KeptLogo* logoAt(int row) const;
  int currentRow() const;

  // The thumbnail of row `index` at the list's size, in device pixels; null for none.
  QPixmap ThumbnailAt(const QModelIndex& index) const;
  QSize thumbnailBox() const { return thumbnailBox_; }
  void SetThumbnailBox(QSize box);

  // Each column as wide as the widest of its texts and of `reserved` (a width per column).
  void FitColumns(const std::vector<int>& reserved);
  // The width the list needs to show every column without scrolling sideways.
  int FittingWidth() const;

  // What the empty list says.
  QString emptyHint() const;

  QSize sizeHint() const override;

 signals:
  void removeRequested(int row);
  void moveRequested(int from, int to);
  void thumbnailBoxChanged(QSize box);

 protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  int DraggedRowFromHere(const QDropEvent* e) const;

  KeptLogos& kept_;
  QSize thumbnailBox_ = kSmallThumbnails;
  std::function<void(QTreeWidgetItem&, const KeptLogo&)> describe_;
};

}  // namespace lorvane::app

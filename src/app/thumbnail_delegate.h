// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Draws the Logos panel's thumbnail column: the row's logo at the list's thumbnail size,
// dot for dot (LogoList::ThumbnailAt), on the row's background, and asks for a row tall
// enough for that size. Nothing is scaled while painting: the picture is the one the kept
// logo rendered once.

#include <QStyledItemDelegate>

namespace lorvane::app {

class LogoList;

class ThumbnailDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit ThumbnailDelegate(LogoList* list);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The width of the column for thumbnails of `box`.
  static int CellWidth(QSize box);

 private:
  static constexpr int kMargin = 2;  // around the thumbnail, in pixels
  LogoList* list_;
};

}  // namespace lorvane::app

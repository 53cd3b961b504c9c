// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/thumbnail_delegate.h"

#include <QApplication>
#include <QPainter>

#include "app/logo_list.h"

namespace lorvane::app {

ThumbnailDelegate::ThumbnailDelegate(LogoList* list) : QStyledItemDelegate(list), list_(list) {}

int ThumbnailDelegate::CellWidth(QSize box) {
  return box.width() + 2 * kMargin;
}

void ThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  // The row's background and selection as the other cells have them, without asking the
  // row for an icon or a text.
  QStyleOptionViewItem background = option;
  background.backgroundBrush = qvariant_cast<QBrush>(index.data(Qt::BackgroundRole));
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

  const QPixmap thumbnail = list_->ThumbnailAt(index);
  if (thumbnail.isNull()) return;
  const QSize size = thumbnail.deviceIndependentSize().toSize();
  const QRect cell = option.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
  // Left in the cell, centred from top to bottom.
  const QRect at(QPoint(cell.left(), cell.top() + (cell.height() - size.height()) / 2), size);
  painter->drawPixmap(at.topLeft(), thumbnail);
}

QSize ThumbnailDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  const QSize box = list_->thumbnailBox();
  return {CellWidth(box), box.height() + 2 * kMargin};
}

}  // namespace lorvane::app

#include "app/logo_list.h"

#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace lorvane::app {

namespace {

constexpr char kRowFormat[] = "application/x-lorvane-logo-row";

// The row a drag carries; -1 when it carries none of ours.
int DraggedRow(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasFormat(kRowFormat)) return -1;
  bool ok = false;
  const int row = mime->data(kRowFormat).toInt(&ok);
  return ok ? row : -1;
}

}  // namespace

LogoList::LogoList(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DragDrop);
}

QMimeData* LogoList::RowDragData(int row) {
  auto* mime = new QMimeData;
  mime->setData(kRowFormat, QByteArray::number(row));
  return mime;
}

int LogoList::currentRow() const {
  const QModelIndex index = currentIndex();
  return index.isValid() ? index.row() : -1;
}

void LogoList::startDrag(Qt::DropActions) {
  const int row = currentRow();
  if (row < 0) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(RowDragData(row));
  // The thumbnail goes with the pointer (the panel puts it in the row's second column).
  drag->setPixmap(currentItem()->icon(1).pixmap(iconSize()));
  drag->exec(Qt::MoveAction);
}

void LogoList::dragEnterEvent(QDragEnterEvent* e) {
  if (DraggedRow(e->mimeData()) >= 0) {
    e->acceptProposedAction();
  } else {
    e->ignore();
  }
}

void LogoList::dragMoveEvent(QDragMoveEvent* e) {
  if (DraggedRow(e->mimeData()) >= 0) {
    e->acceptProposedAction();
  } else {
    e->ignore();
  }
}

// The dragged row takes the place of the row it is dropped on; below the last row, the
// last place.
void LogoList::dropEvent(QDropEvent* e) {
  const int from = DraggedRow(e->mimeData());
  if (from < 0) {
    e->ignore();
    return;
  }
  e->acceptProposedAction();
  const QModelIndex at = indexAt(e->position().toPoint());
  const int to = at.isValid() ? at.row() : topLevelItemCount() - 1;
  if (to >= 0 && to != from) emit moveRequested(from, to);
}

void LogoList::keyPressEvent(QKeyEvent* e) {
  const int row = currentRow();
  const bool ctrl = e->modifiers() == Qt::ControlModifier;
  if (row >= 0 && e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
    emit removeRequested(row);
  } else if (row >= 0 && ctrl && e->key() == Qt::Key_Up) {
    emit moveRequested(row, row - 1);
  } else if (row >= 0 && ctrl && e->key() == Qt::Key_Down) {
    emit moveRequested(row, row + 1);
  } else {
    QTreeWidget::keyPressEvent(e);
    return;
  }
  e->accept();
}

}  // namespace lorvane::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/logo_list.h"

#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QIconEngine>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QUuid>
#include <QWheelEvent>

#include <algorithm>
#include <map>
#include <variant>

#include "app/dot_pixmaps.h"
#include "app/thumbnail_delegate.h"
#include "imaging/dot_image.h"

namespace lorvane::app {

namespace {

constexpr char kRowFormat[] = "application/x-lorvane-logo-row";

// Who this run of the program is, in a row's drag: another run (another window) has another.
const QByteArray& RunToken() {
  static const QByteArray token = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
  return token;
}

// The row a drag of this run carries; -1 when it carries none, or another run's.
int DraggedRow(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasFormat(kRowFormat)) return -1;
  const QList<QByteArray> parts = mime->data(kRowFormat).split(' ');
  if (parts.size() != 2 || parts[0] != RunToken()) return -1;
  bool ok = false;
  const int row = parts[1].toInt(&ok);
  return ok && row >= 0 ? row : -1;
}

// The logo as an icon of any size: its dots scaled smoothly into the size asked for. The
// panel draws its own thumbnails; this is the row's picture for anyone else who asks.
class LogoIconEngine : public QIconEngine {
 public:
  explicit LogoIconEngine(std::shared_ptr<KeptLogo> logo) : logo_(std::move(logo)) {}
  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    const auto dots = RenderLogo(logo_->logo.pcx);
    const DotImage* image = std::get_if<DotImage>(&dots);
    return image ? DotsThumbnail(*image, size) : QPixmap();
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect.topLeft(), pixmap(rect.size(), mode, state));
  }
  QIconEngine* clone() const override { return new LogoIconEngine(logo_); }

 private:
  std::shared_ptr<KeptLogo> logo_;
};

// A row of the list: it holds its logo for as long as it lives.
class LogoRow : public QTreeWidgetItem {
 public:
  static constexpr int kType = QTreeWidgetItem::UserType + 1;
  explicit LogoRow(std::shared_ptr<KeptLogo> logo) : QTreeWidgetItem(kType), logo(std::move(logo)) {}
  QVariant data(int column, int role) const override {
    if (column == LogoList::kThumbnail && role == Qt::DecorationRole)
      return QIcon(new LogoIconEngine(logo));
    return QTreeWidgetItem::data(column, role);
  }
  const std::shared_ptr<KeptLogo> logo;
};

LogoRow* RowOf(QTreeWidgetItem* item) {
  return item && item->type() == LogoRow::kType ? static_cast<LogoRow*>(item) : nullptr;
}

// The places of `positions` that stay put when the others move: the longest run of
// increasing positions (each entry is the place of a kept row before the change).
std::vector<bool> StayingPlaces(const std::vector<int>& positions) {
  const size_t n = positions.size();
  std::vector<size_t> tails, previous(n, n);
  for (size_t i = 0; i < n; ++i) {
    const auto at = std::lower_bound(tails.begin(), tails.end(), positions[i],
                                     [&](size_t t, int p) { return positions[t] < p; });
    if (at != tails.begin()) previous[i] = *(at - 1);
    if (at == tails.end()) {
      tails.push_back(i);
    } else {
      *at = i;
    }
  }
  std::vector<bool> stays(n, false);
  for (size_t i = tails.empty() ? n : tails.back(); i < n; i = previous[i]) stays[i] = true;
  return stays;
}

}  // namespace

LogoList::LogoList(KeptLogos& kept, QWidget* parent) : QTreeWidget(parent), kept_(kept) {
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DragDrop);
  setUniformRowHeights(true);
  setTextElideMode(Qt::ElideMiddle);  // a long file name keeps its start and its type
  setIconSize(QSize(16, 16));         // the warning sign before a name
  setItemDelegateForColumn(kThumbnail, new ThumbnailDelegate(this));
  header()->setSectionResizeMode(QHeaderView::Interactive);
  header()->setStretchLastSection(false);
}

QMimeData* LogoList::RowDragData(int row) {
  auto* mime = new QMimeData;
  mime->setData(kRowFormat, RunToken() + ' ' + QByteArray::number(row));
  return mime;
}

bool LogoList::ShowLogos(const KeptLogoList& logos) {
  const LogoRow* currentItem = RowOf(this->currentItem());
  const std::shared_ptr<KeptLogo> current = currentItem ? currentItem->logo : nullptr;
  const int currentAt = currentRow();
  // The rows that stay, by their logo (a logo may be in the list more than once).
  std::multimap<const KeptLogo*, LogoRow*> rows;
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (LogoRow* row = RowOf(topLevelItem(i))) rows.emplace(row->logo.get(), row);
  std::vector<LogoRow*> wanted(logos.size(), nullptr);
  for (size_t i = 0; i < logos.size(); ++i) {
    const auto found = rows.find(logos[i].get());
    if (found == rows.end()) continue;
    wanted[i] = found->second;
    rows.erase(found);
  }
  bool changed = !rows.empty();
  for (const auto& [logo, row] : rows) delete row;  // removed logos
  // Rows out of order are taken out and put back in their place; the others stay.
  std::vector<int> places;
  std::vector<size_t> kept;
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (!wanted[i]) continue;
    places.push_back(indexOfTopLevelItem(wanted[i]));
    kept.push_back(i);
  }
  const std::vector<bool> stays = StayingPlaces(places);
  std::vector<bool> staying(wanted.size(), false);
  for (size_t k = 0; k < kept.size(); ++k) {
    if (stays[k]) {
      staying[kept[k]] = true;
    } else {
      takeTopLevelItem(indexOfTopLevelItem(wanted[kept[k]]));
      changed = true;
    }
  }
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (staying[i]) continue;
    LogoRow* row = wanted[i];
    if (row == nullptr) {
      row = new LogoRow(logos[i]);
      if (describe_) describe_(*row, *logos[i]);
    }
    insertTopLevelItem(int(i), row);
    changed = true;
  }
  for (int i = 0; i < topLevelItemCount(); ++i) {
    const QString index = QString::number(i);
    if (topLevelItem(i)->text(kIndex) != index) topLevelItem(i)->setText(kIndex, index);
  }
  if (topLevelItemCount() > 0) {
    int row = std::clamp(currentAt, 0, topLevelItemCount() - 1);
    for (int i = 0; i < topLevelItemCount(); ++i)
      if (current && logoAt(i) == current.get()) row = i;
    if (currentRow() != row) setCurrentItem(topLevelItem(row));
  }
  return changed;
}

KeptLogo* LogoList::logoAt(int row) const {
  const LogoRow* item = row >= 0 ? RowOf(topLevelItem(row)) : nullptr;
  return item ? item->logo.get() : nullptr;
}

int LogoList::currentRow() const {
  const QModelIndex index = currentIndex();
  return index.isValid() ? index.row() : -1;
}

QPixmap LogoList::ThumbnailAt(const QModelIndex& index) const {
  KeptLogo* logo = logoAt(index.row());
  if (logo == nullptr) return {};
  const qreal ratio = devicePixelRatioF();
  const QImage& image = kept_.Thumbnail(*logo, thumbnailBox_ * ratio);
  if (image.isNull()) return {};
  QPixmap pixmap = QPixmap::fromImage(image);
  pixmap.setDevicePixelRatio(ratio);  // one dot a device pixel
  return pixmap;
}

void LogoList::SetThumbnailBox(QSize box) {
  if (box == thumbnailBox_) return;
  thumbnailBox_ = box;
  // Rows take their height from the thumbnail column: lay them out again.
  scheduleDelayedItemsLayout();
  viewport()->update();
  emit thumbnailBoxChanged(box);
}

void LogoList::FitColumns(const std::vector<int>& reserved) {
  for (int c = 0; c < kColumns; ++c) {
    int width = std::max(sizeHintForColumn(c), header()->sectionSizeHint(c));
    if (size_t(c) < reserved.size()) width = std::max(width, reserved[size_t(c)]);
    if (c == kThumbnail) width = std::max(width, ThumbnailDelegate::CellWidth(thumbnailBox_));
    if (header()->sectionSize(c) != width) header()->resizeSection(c, width);
  }
}

int LogoList::FittingWidth() const {
  return header()->length() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

QSize LogoList::sizeHint() const {
  return {FittingWidth(), QTreeWidget::sizeHint().height()};
}

QString LogoList::emptyHint() const {
  return tr("No logos yet. Drop PCX, BMP, JPEG or PNG files here, or choose Add pictures…");
}

void LogoList::paintEvent(QPaintEvent* e) {
  QTreeWidget::paintEvent(e);
  if (topLevelItemCount() > 0) return;
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::PlaceholderText));
  const int margin = fontMetrics().averageCharWidth() * 2;
  painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                   Qt::AlignCenter | Qt::TextWordWrap, emptyHint());
}

int LogoList::DraggedRowFromHere(const QDropEvent* e) const {
  // Within this run a drag knows its source: a row of another list of this run is refused
  // too. A drop without a source widget of this run came from outside any widget.
  if (e->source() != nullptr && e->source() != this) return -1;
  return DraggedRow(e->mimeData());
}

void LogoList::startDrag(Qt::DropActions) {
  const int row = currentRow();
  if (row < 0) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(RowDragData(row));
  drag->setPixmap(ThumbnailAt(currentIndex()));  // the thumbnail goes with the pointer
  drag->exec(Qt::MoveAction);
}

void LogoList::dragEnterEvent(QDragEnterEvent* e) {
  if (DraggedRowFromHere(e) >= 0) {
    e->acceptProposedAction();
  } else {
    e->ignore();
  }
}

void LogoList::dragMoveEvent(QDragMoveEvent* e) {
  if (DraggedRowFromHere(e) >= 0) {
    e->acceptProposedAction();
  } else {
    e->ignore();
  }
}

// The dragged row takes the place of the row it is dropped on; below the last row, the
// last place.
void LogoList::dropEvent(QDropEvent* e) {
  const int from = DraggedRowFromHere(e);
  if (from < 0 || from >= topLevelItemCount()) {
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

void LogoList::wheelEvent(QWheelEvent* e) {
  if (!(e->modifiers() & Qt::ControlModifier)) {
    QTreeWidget::wheelEvent(e);
    return;
  }
  if (e->angleDelta().y() > 0) SetThumbnailBox(kLargeThumbnails);
  if (e->angleDelta().y() < 0) SetThumbnailBox(kSmallThumbnails);
  e->accept();
}

}  // namespace lorvane::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/file_drop.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace lorvane::app {

FileDropFilter::FileDropFilter(CanLoad canLoad, Load load, QObject* parent)
    : QObject(parent), canLoad_(std::move(canLoad)), load_(std::move(load)) {}

void FileDropFilter::Watch(QWidget* widget) {
  // Without accepting drops, the widget would not receive the drag events this filter looks at.
  widget->setAcceptDrops(true);
  widget->installEventFilter(this);
}

std::vector<std::string> FileDropFilter::LocalFiles(const QMimeData* mime) {
  std::vector<std::string> paths;
  if (mime == nullptr || !mime->hasUrls()) return paths;
  for (const QUrl& url : mime->urls()) {
    // One address that is not a local file refuses the whole drag, not just that entry: a file
    // plus a web address gives an empty list.
    if (!url.isLocalFile()) return {};
    paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return paths;
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* e) {
  const bool drag = e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove;
  if (!drag && e->type() != QEvent::Drop) return QObject::eventFilter(watched, e);
  auto* event = static_cast<QDropEvent*>(e);
  // Drags without addresses, such as text or a panel row, go on to the widget untouched.
  if (!event->mimeData()->hasUrls()) return QObject::eventFilter(watched, e);
  const std::vector<std::string> paths = LocalFiles(event->mimeData());
  // The event is ignored yet reported as handled, so the widget underneath never takes the
  // addresses as text.
  if (paths.empty() || !canLoad_()) {
    event->ignore();
    return true;
  }
  event->acceptProposedAction();
  // Enter and move only accept; the files load on the drop itself.
  if (!drag) load_(paths);
  return true;
}

}  // namespace lorvane::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "support/drops.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QUrl>

#include <memory>

namespace lorvane::app::testing {

bool DropOn(QWidget* widget, QMimeData* mime, QPoint at) {
  // Takes ownership, so the data is freed on return; both events only borrow it.
  const std::unique_ptr<QMimeData> data(mime);
  const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
  // The enter comes first, as from the window system, and a widget that refuses it still gets the
  // drop.
  QDragEnterEvent enter(at, actions, data.get(), Qt::LeftButton, {});
  QCoreApplication::sendEvent(widget, &enter);
  QDropEvent drop(QPointF(at), actions, data.get(), Qt::LeftButton, {});
  QCoreApplication::sendEvent(widget, &drop);
  // Both flags are whatever the widget's handlers left on the events.
  return enter.isAccepted() && drop.isAccepted();
}

QMimeData* FileDrag(const QStringList& pathsOrAddresses) {
  auto* mime = new QMimeData;
  QList<QUrl> urls;
  for (const QString& p : pathsOrAddresses)
    urls.append(p.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(p) : QUrl(p));
  mime->setUrls(urls);
  // The caller owns the data until it passes it to DropOn.
  return mime;
}

}  // namespace lorvane::app::testing

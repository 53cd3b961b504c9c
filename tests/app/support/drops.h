// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// A drag ending over a widget, sent as the window system would: the drag enters, then drops.

#include <QMimeData>
#include <QPoint>
#include <QStringList>
#include <QWidget>

namespace lorvane::app::testing {

// Drops `mime` (taken over) at `at` on `widget`; true when the widget took both the drag and
// the drop.
bool DropOn(QWidget* widget, QMimeData* mime, QPoint at = {5, 5});

// What a drag of files carries: their addresses, local files for paths, as given otherwise.
QMimeData* FileDrag(const QStringList& pathsOrAddresses);

}  // namespace lorvane::app::testing

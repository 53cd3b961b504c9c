// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// What a list shows in one column, row by row: how the window tests read the Logos panel.

#include <QStringList>
#include <QTreeWidget>

namespace lorvane::app::testing {

QStringList ColumnTexts(const QTreeWidget& list, int column);

}  // namespace lorvane::app::testing

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "support/tree_columns.h"

namespace lorvane::app::testing {

// Collects the text in `column` of each top-level item, in row order; child items are not visited,
// and an empty list gives an empty result.
QStringList ColumnTexts(const QTreeWidget& list, int column) {
  QStringList texts;
  for (int i = 0; i < list.topLevelItemCount(); ++i)
    texts.append(list.topLevelItem(i)->text(column));
  return texts;
}

}  // namespace lorvane::app::testing

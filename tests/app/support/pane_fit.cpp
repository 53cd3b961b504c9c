// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "support/pane_fit.h"

#include <QApplication>
#include <QLabel>

namespace lorvane::app::testing {

QStringList ClippedPanes(StatusPanes& panes, const PaneTexts& texts) {
  const QString shown[3] = {texts.pane0, texts.pane1, texts.pane2};
  for (int i = 0; i < 3; ++i) panes.SetPaneText(i, shown[i]);
  QApplication::processEvents();  // the layout settles
  QStringList clipped;
  for (int i = 0; i < 3; ++i) {
    const QLabel* label = panes.textPanes()[size_t(i)];
    // A framed label sets its text in from the frame (by half an 'x' unless told otherwise).
    const int indent = label->indent() >= 0 ? label->indent()
                       : label->frameWidth() > 0
                           ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                           : 0;
    const int needs = label->fontMetrics().horizontalAdvance(label->text()) + indent;
    const int has = label->contentsRect().width();
    if (needs > has) {
      clipped.append(QStringLiteral("pane %1: %2 (needs %3, has %4)")
                         .arg(i)
                         .arg(label->text())
                         .arg(needs)
                         .arg(has));
    }
  }
  return clipped;
}

}  // namespace lorvane::app::testing

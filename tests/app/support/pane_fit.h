// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Whether the status panes show their texts whole: each row sets the three panes as the
// program would, lets the bar lay itself out, and names every pane whose text is cut.

#include <QStringList>

#include "app/status_panes.h"

namespace lorvane::app::testing {

struct PaneTexts {
  QString pane0, pane1, pane2;
};

// The panes whose text does not fit, as "pane N: text (needs W, has H)"; empty when all fit.
QStringList ClippedPanes(StatusPanes& panes, const PaneTexts& texts);

}  // namespace lorvane::app::testing

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/child_ties.h"

#include "files/process_ties.h"

namespace lorvane::app {

void TieToThisProgram(QProcess& process) {
  process.setChildProcessModifier([] { EndWhenParentEnds(); });
}

}  // namespace lorvane::app

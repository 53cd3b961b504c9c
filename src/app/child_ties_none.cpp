// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/child_ties.h"

namespace lorvane::app {

void TieToThisProgram(QProcess&) {}

}  // namespace lorvane::app

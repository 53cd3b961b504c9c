// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Children that end with the window: on Unix the child is tied to this process before it
// runs (child_ties_unix.cpp, through the core's EndWhenParentEnds); elsewhere Qt gives no
// hook before the child runs (child_ties_none.cpp), and the window ends it on the way out.

#include <QProcess>

namespace lorvane::app {

void TieToThisProgram(QProcess& process);

}  // namespace lorvane::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Children that end with the window: on Unix the child asks the kernel, before it runs, for
// a signal when this process ends (child_ties_unix.cpp); elsewhere Qt gives no hook before
// the child runs (child_ties_none.cpp), and the window ends it on the way out.

#include <QProcess>

namespace lorvane::app {

void TieToThisProgram(QProcess& process);

}  // namespace lorvane::app

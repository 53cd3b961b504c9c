// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/child_ties.h"

#include <sys/prctl.h>

#include <csignal>

namespace lorvane::app {

// Runs in the child between fork and exec: the kernel sends it SIGTERM when this program
// ends, even killed. Async-signal-safe.
void TieToThisProgram(QProcess& process) {
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

}  // namespace lorvane::app

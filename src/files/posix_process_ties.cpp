// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include <sys/prctl.h>

#include <csignal>

#include "files/process_ties.h"

namespace lorvane {

void EndWhenParentEnds() {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
}

}  // namespace lorvane

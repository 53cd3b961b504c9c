// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "files/process_ties.h"

namespace lorvane {

void EndWhenParentEnds() {}  // no child of ours is started between fork and exec here

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// A child process that must not outlive the program that started it (the window's emulated
// printer). On Linux the child asks the kernel for a signal when its parent goes
// (posix_process_ties.cpp); elsewhere nothing is done (win32_process_ties.cpp), and the
// program ends its children itself.

namespace lorvane {

// Called in the child, between fork and exec: SIGTERM reaches it when the parent ends, even
// killed. Async-signal-safe.
void EndWhenParentEnds();

}  // namespace lorvane

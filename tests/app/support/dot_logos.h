// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Logos drawn dot by dot for the panel's and the undo history's tests: a one-bit PCX file
// made by the program's own PCX writer from a function that tells which dots are black.

#include <functional>
#include <string>

#include "imaging/logo_packer.h"

namespace lorvane::app::testing {

using DotFn = std::function<bool(int x, int y)>;  // true: a black dot; y = 0 is the top row

LoadedLogo DotsLogo(const std::string& name, int width, int height, const DotFn& black);

}  // namespace lorvane::app::testing

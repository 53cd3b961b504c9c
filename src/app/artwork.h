// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The program's own pictures, drawn with QPainter: the toolbar button images (30 x 30) and
// the application icon. The toolbar and the window draw them at start; the build draws the
// icon files that are installed with the program. Nothing here needs a running application.

#include <QImage>

#include "app/commands.h"

namespace lorvane::app {

inline constexpr int kToolbarImageSize = 30;

// The button image of a toolbar command; a blank image for commands without a button.
QImage DrawToolbarImage(CommandId command);

// The application icon, `size` pixels square.
QImage DrawAppIcon(int size);

}  // namespace lorvane::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Which bytes a key press types in the terminal. Keys that make characters type them in the
// code page of the log (Enter is 13, Backspace 8, Ctrl+D is 4); cursor and editing keys,
// function keys and keys held with Alt type nothing. Shortcut keys never reach this.

#include <QString>
#include <Qt>

#include <string>

#include "terminal/log_encoding.h"

namespace lorvane::app {

std::string TypedBytesForKey(int key, Qt::KeyboardModifiers modifiers, const QString& text,
                             LogEncoding encoding);

}  // namespace lorvane::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "terminal/terminal_keys.h"

#include <algorithm>

namespace lorvane {

LogEffect LogEffectOfChar(uint8_t c, bool programText, TerminalOptions options) {
  if (!options.newLine && c == 13) {
    // Enter typed without new-line mode clears the line being typed on.
    if (!programText) return LogEffect::EraseLastDisplayedLine;
    // A carriage return from the program is then handled like a typed key: it shows only
    // with local echo.
    programText = false;
  }
  if (!options.localEcho && !programText) return LogEffect::Nothing;
  switch (c) {
    case 8:
      return LogEffect::DeleteLastChar;
    case 10:
    case 13:
      return LogEffect::NewLine;
    default:
      return LogEffect::Insert;
  }
}

std::optional<uint8_t> ControlCharForKey(char key) {
  if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
  // Ctrl clears the top bits of the characters from '@' to '_': 'A' is 1, '[' is 27.
  if (key >= '@' && key <= '_') return static_cast<uint8_t>(key - '@');
  return std::nullopt;
}

LogRoom MakeRoomInLog(size_t logLength, size_t incoming,
                      const std::function<std::optional<size_t>()>& nextOldestLine, size_t limit) {
  LogRoom room;
  if (logLength + incoming <= limit) return room;
  const size_t need = logLength + incoming - limit;
  while (room.dropChars < need) {
    const std::optional<size_t> line = nextOldestLine();
    if (!line) break;
    room.dropChars += *line;
  }
  if (room.dropChars < need || room.dropChars > logLength) room.dropChars = logLength;
  // Only new text longer than the whole log can hold is cut, and then from its start.
  if (incoming > limit) room.skipIncoming = incoming - limit;
  return room;
}

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// What a character does to the terminal log. Every character the view handles is either
// program text (it came through the posting rules) or a key the user typed; the terminal
// options `localEcho` and `newLine` then decide whether it shows, starts a line, deletes
// the last character or erases the last displayed line. Typed keys reach the printer
// through LogoStation::SendTypedChar before this rule runs; nothing here sends anything.
//
// The log also has a size limit. New text always shows: when it would not fit, the oldest
// lines are dropped to make room.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace lorvane {

// The most characters the log holds.
inline constexpr size_t kLogCharLimit = 1'048'575;

enum class LogEffect {
  Insert,                  // the character is appended as it is
  NewLine,                 // a line break is appended
  DeleteLastChar,          // the character before the end of the log goes
  EraseLastDisplayedLine,  // the last line as displayed (a wrapped line counts as several) goes
  Nothing,                 // not shown
};

struct TerminalOptions {
  bool localEcho = false;
  bool newLine = false;
};

// The effect of character `c` (one byte) on the log.
LogEffect LogEffectOfChar(uint8_t c, bool programText, TerminalOptions options);

// The control character that Ctrl with `key` types (Ctrl+D gives 4, Ctrl+[ gives 27), or
// nothing when Ctrl does not make one with that key. Letters in either case.
std::optional<uint8_t> ControlCharForKey(char key);

// How much of the oldest text to drop so that `incoming` more characters fit in the limit.
// `nextOldestLine` gives the length of each line in turn, oldest first, its line break
// included, and nothing when no line is left. Whole lines are dropped; when even an empty
// log has no room, all of it goes and `skipIncoming` says how many of the first incoming
// characters to leave out, so the newest text shows.
struct LogRoom {
  size_t dropChars = 0;     // characters to remove from the start of the log
  size_t skipIncoming = 0;  // characters to leave out from the start of the new text
};
LogRoom MakeRoomInLog(size_t logLength, size_t incoming,
                      const std::function<std::optional<size_t>()>& nextOldestLine,
                      size_t limit = kLogCharLimit);

}  // namespace lorvane

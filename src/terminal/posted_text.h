// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// How text reaches the terminal log: the posting rules that every part of the program and
// every thread goes through. Bell, backspace and carriage return bytes are dropped, so a
// program line ending in CR LF shows as a plain line feed; a byte of 0x80 or above is a lead
// byte and travels with the byte after it; a zero byte is joined with the byte after it like
// a lead byte and never shows, and that following byte passes unchecked.

#include <string>
#include <string_view>

namespace lorvane {

class TerminalHost;

// The characters that `text` becomes in the log, in order (a double-byte character as its
// two bytes, lead byte first; a lead byte at the very end alone).
std::string ProgramCharsFromPostedText(std::string_view text);

// Applies the posting rules to `length` bytes of `text` and hands the result to the host.
// A length of 0 or below posts nothing.
void PostTextToView(TerminalHost& host, const char* text, int length);
inline void PostTextToView(TerminalHost& host, std::string_view text) {
  PostTextToView(host, text.data(), static_cast<int>(text.size()));
}

// The same for a line that must not run on from text already in the log: the host starts a
// new line first when the log's last line is not empty.
void PostLineToView(TerminalHost& host, std::string_view text);

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "terminal/posted_text.h"

#include "terminal/front_end.h"

namespace lorvane {

namespace {
bool IsDroppedControl(unsigned char b) {
  return b == 7 || b == 8 || b == 13;
}
}  // namespace

std::string ProgramCharsFromPostedText(std::string_view text) {
  std::string chars;
  chars.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 1 && b <= 127) {
      if (!IsDroppedControl(b)) chars.push_back(static_cast<char>(b));
      i += 1;
      continue;
    }
    // A lead byte (or a zero) goes with the byte after it. A zero lead never shows; a
    // missing trail byte at the end of the text counts as zero and never shows either.
    if (b != 0) chars.push_back(static_cast<char>(b));
    if (i + 1 < text.size() && text[i + 1] != 0) chars.push_back(text[i + 1]);
    i += 2;
  }
  return chars;
}

void PostTextToView(TerminalHost& host, const char* text, int length) {
  if (text == nullptr || length <= 0) return;
  const std::string chars = ProgramCharsFromPostedText(std::string_view(text, length));
  if (!chars.empty()) host.ShowProgramText(chars);
}

void PostLineToView(TerminalHost& host, std::string_view text) {
  const std::string chars = ProgramCharsFromPostedText(text);
  if (!chars.empty()) host.ShowProgramLine(chars);
}

void TerminalHost::ShowWarning(std::string_view line) {
  PostTextToView(*this, line);
}

}  // namespace lorvane

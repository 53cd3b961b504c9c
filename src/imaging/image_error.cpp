// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/image_error.h"

#include <cstdarg>
#include <cstdio>

namespace lorvane {

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The copy is needed because the measuring call consumes `args`, and the second call needs the
  // arguments again.
  va_copy(again, args);
  // A null buffer makes vsnprintf return only the needed length; a negative result (an encoding
  // error) leaves the text empty.
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(n > 0 ? size_t(n) : 0, '\0');
  // Passing size + 1 lets the terminating null fall into the slot std::string keeps past its last
  // character.
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

UserMessage MessageFor(const ImageError& error, std::string_view rawName) {
  const std::string fileName = PrintableName(rawName);
  if (!error.isReason) {
    UserMessage message{error.text, error.caption, error.warningIcon, {}};
    // oneLine stays empty unless the error has a detail.
    if (!error.detail.empty()) {
      message.oneLine.append("Cannot load ").append(fileName).append(": ");
      if (error.detailAlone) {
        message.oneLine.append(error.detail);
      } else {
        message.oneLine.append(error.text).append(" (");
        // An empty caption is left out rather than printed as a bare ": ".
        message.oneLine.append(error.caption.empty() ? "" : error.caption + ": ");
        message.oneLine.append(error.detail).append(")");
      }
    }
    return message;
  }
  // A reason is wrapped in CRLF lines after "Cannot load NAME: ", and its one-line form stays
  // empty.
  std::string text = "\r\nCannot load ";
  text.append(fileName).append(": ").append(error.text).append("\r\n");
  return {std::move(text), error.caption, error.warningIcon, {}};
}

std::string WarningFor(std::string_view fileName, std::string_view warning) {
  std::string line = "Warning: ";
  line.append(PrintableName(fileName)).append(": ").append(warning).append("\r\n");
  return line;
}

}  // namespace lorvane

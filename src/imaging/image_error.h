// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// What the image conversion functions return: a value, or an error that carries the text
// the user sees. Core code never shows anything; the load command turns an error into a
// message box, `lorvane-cli convert` prints it to stderr.

#include <string>
#include <string_view>
#include <utility>

#include "files/printable_name.h"  // PrintableName: file names as messages show them
#include "files/result.h"
#include "terminal/front_end.h"

namespace lorvane {

struct ImageError {
  enum class Kind {
    Refused,   // this file cannot become a logo; a load run goes on with the next file
    NotFound,  // the chosen file cannot be opened; a load run ends here
  };
  Kind kind = Kind::Refused;
  // Either the whole message ("\r\nNot supported 32bits image file\r\n") or, when
  // `isReason` is set, only the reason, which MessageFor() puts after the file's name.
  std::string text;
  std::string caption;  // empty: the application's name
  bool warningIcon = true;
  bool isReason = false;
  // For a whole message whose box leaves the cause to its caption ("Out of memory!"): the
  // cause in words, which the one-line form of the message adds.
  std::string detail;
  // The one-line form gives `detail` alone, without the box's text and caption: for a box
  // kept as it always was whose words, printed on a line, would say something else.
  bool detailAlone = false;

  static ImageError Message(std::string text, std::string caption = {}, bool icon = true,
                            std::string detail = {}) {
    return {Kind::Refused, std::move(text), std::move(caption), icon, false, std::move(detail)};
  }
  static ImageError Reason(std::string reason) {
    return {Kind::Refused, std::move(reason), {}, true, true, {}};
  }
  static ImageError FileNotFound() {
    return {Kind::NotFound, "File not found.", "Error", false, false, {}};
  }
};

// printf into a std::string (the texts of messages and listing lines).
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The message box for `error` about the file called `fileName` (its name without folders,
// shown printable).
// With a detail, its one-line form names the file too: "Cannot load NAME: TEXT (CAPTION:
// DETAIL)", or "Cannot load NAME: DETAIL" when the detail stands alone.
UserMessage MessageFor(const ImageError& error, std::string_view fileName);

// The line that shows a decoder's `warning` about the file called `fileName` (printable):
// "Warning: NAME: WARNING" with a line break.
std::string WarningFor(std::string_view fileName, std::string_view warning);

// A value of type T or an ImageError: in the image functions, Result<T> says no more.
template <class T, class E = ImageError>
class Result;

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The terminal log keeps bytes; the window shows them as text. This unit turns the log's
// bytes into the text shown (UTF-16) and that text back into the same bytes, in the code
// page of the user's language: UTF-8, or Shift_JIS (Windows code page 932) for Japanese.
//
// Nothing is lost either way. A byte that does not decode into a character the log can show
// as it is (an invalid sequence, a control character other than tab and line feed, a lone
// carriage return) is shown as one escape character, U+F700 plus the byte, which turns back
// into that byte. A line feed is a line break ('\n'); a carriage return with its line feed
// is U+2028, a line break within the paragraph, so files with CR LF lines show as lines and
// save back unchanged. In Shift_JIS a lead byte always takes the byte after it, as the
// code page's own text handling does: a line feed there is a trail byte, not a line break.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lorvane {

enum class LogEncoding { Utf8, ShiftJis };

inline constexpr char16_t kByteEscapeBase = 0xF700;  // U+F700..U+F7FF: one raw byte each
inline constexpr char16_t kCrLfSeparator = 0x2028;   // "\r\n"
inline constexpr char16_t kParagraphBreak = 0x2029;  // how a text document stores '\n'

// The text that `bytes` show as.
std::u16string DecodeLogBytes(std::string_view bytes, LogEncoding encoding);

// The bytes of `text`: escapes become their bytes, '\n' and U+2029 become 10, U+2028 becomes
// 13 10, other characters are written in the code page. A character that the code page
// cannot write (pasted from elsewhere) becomes '?'.
std::string EncodeLogText(std::u16string_view text, LogEncoding encoding);

// Decodes bytes appended one piece at a time. A piece may end inside a character (the
// first byte of a double-byte character, or a carriage return whose line feed is still to
// come): those open bytes are shown at once as escapes and decoded again with the next
// piece, so nothing waits unseen and nothing is decoded twice.
class LogAppendDecoder {
 public:
  explicit LogAppendDecoder(LogEncoding encoding) : encoding_(encoding) {}

  struct Change {
    size_t removeChars = 0;  // remove this many characters from the end of the text first
    std::u16string text;     // then append this
  };
  Change Append(std::string_view bytes);

  // The escapes of the open bytes, as they now end the text (empty when none).
  std::u16string OpenTailText() const;

  // Forgets the open bytes; use when the end of the text changed by other means.
  void Reset() { openBytes_.clear(); }

  LogEncoding encoding() const { return encoding_; }

 private:
  LogEncoding encoding_;
  std::string openBytes_;
};

}  // namespace lorvane

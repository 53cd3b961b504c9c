// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "terminal/log_encoding.h"

#include <array>
#include <optional>

#include "terminal/cp932.h"

namespace lorvane {

namespace {

// One character found at the start of some bytes.
struct Step {
  enum Kind { Char, Invalid, Open } kind = Invalid;
  size_t length = 1;  // bytes it takes (Char), or bytes present (Open)
  char32_t codePoint = 0;
};

// A character the log shows as it is. Control characters, the code points a text document
// gives a meaning of its own (line and paragraph separators, frame marks, the object mark,
// non-characters) and the escape range itself are shown through escapes instead.
bool ShowsAsItself(char32_t cp) {
  if (cp == '\t' || cp == '\n') return true;
  if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) return false;
  if (cp >= kByteEscapeBase && cp <= kByteEscapeBase + 0xFF) return false;
  if (cp == kCrLfSeparator || cp == kParagraphBreak || cp == 0xFFFC) return false;
  if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE) return false;
  return true;
}

bool InRange(uint8_t b, uint8_t lo, uint8_t hi) {
  return b >= lo && b <= hi;
}

Step Utf8Step(std::string_view s) {
  const auto b0 = static_cast<uint8_t>(s[0]);
  if (b0 < 0x80) return {Step::Char, 1, b0};
  // Sequence length and the range of its second byte, which rules out overlong forms,
  // surrogates and code points above U+10FFFF.
  struct Lead {
    uint8_t lo, hi;  // lead byte range
    size_t length;
    uint8_t next0, next1;  // allowed second byte
  };
  static constexpr std::array<Lead, 8> kLeads{{{0xC2, 0xDF, 2, 0x80, 0xBF},
                                               {0xE0, 0xE0, 3, 0xA0, 0xBF},
                                               {0xE1, 0xEC, 3, 0x80, 0xBF},
                                               {0xED, 0xED, 3, 0x80, 0x9F},
                                               {0xEE, 0xEF, 3, 0x80, 0xBF},
                                               {0xF0, 0xF0, 4, 0x90, 0xBF},
                                               {0xF1, 0xF3, 4, 0x80, 0xBF},
                                               {0xF4, 0xF4, 4, 0x80, 0x8F}}};
  for (const Lead& lead : kLeads) {
    if (!InRange(b0, lead.lo, lead.hi)) continue;
    char32_t cp = b0 & (0xFF >> (lead.length + 1));
    for (size_t i = 1; i < lead.length; ++i) {
      if (i >= s.size()) return {Step::Open, s.size(), 0};
      const auto b = static_cast<uint8_t>(s[i]);
      const bool ok = i == 1 ? InRange(b, lead.next0, lead.next1) : InRange(b, 0x80, 0xBF);
      if (!ok) return {};
      cp = (cp << 6) | (b & 0x3F);
    }
    return {Step::Char, lead.length, cp};
  }
  return {};
}

bool IsSjisLead(uint8_t b) {
  return InRange(b, 0x81, 0x9F) || InRange(b, 0xE0, 0xFC);
}
bool IsSjisTrail(uint8_t b) {
  return InRange(b, 0x40, 0x7E) || InRange(b, 0x80, 0xFC);
}
bool IsHalfWidthKana(uint8_t b) {
  return InRange(b, 0xA1, 0xDF);
}

Step SjisStep(std::string_view s, Cp932& cp932) {
  const auto b0 = static_cast<uint8_t>(s[0]);
  if (b0 < 0x80) return {Step::Char, 1, b0};
  if (IsHalfWidthKana(b0)) return {Step::Char, 1, char32_t{0xFF61} + (b0 - 0xA1)};
  if (!IsSjisLead(b0)) return {};
  if (s.size() < 2) return {Step::Open, 1, 0};
  // A lead byte takes the next byte as its trail, whatever it is: a line feed after a lead
  // byte is half of a character, never a line break. A pair without a character shows as
  // two escapes.
  const auto b1 = static_cast<uint8_t>(s[1]);
  if (!IsSjisTrail(b1)) return {Step::Invalid, 2, 0};
  const std::optional<char32_t> cp = cp932.Decode(b0, b1);
  if (!cp) return {Step::Invalid, 2, 0};
  // Some characters have two codes; show a pair as its character only when writing that
  // character gives these very bytes back, and as two escapes otherwise.
  const auto back = cp932.Encode(*cp);
  if (!back || (*back)[0] != b0 || (*back)[1] != b1) return {Step::Invalid, 2, 0};
  return {Step::Char, 2, *cp};
}

void AppendCodePoint(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
    return;
  }
  cp -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

void AppendEscapes(std::u16string& out, std::string_view bytes) {
  for (const char b : bytes) {
    out.push_back(static_cast<char16_t>(kByteEscapeBase + static_cast<uint8_t>(b)));
  }
}

// Decodes `bytes`; the bytes of an open character at the very end are escaped and counted
// in `openTail`.
std::u16string Decode(std::string_view bytes, LogEncoding encoding, size_t& openTail) {
  std::optional<Cp932> cp932;
  if (encoding == LogEncoding::ShiftJis) cp932.emplace();
  std::u16string out;
  out.reserve(bytes.size());
  openTail = 0;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const std::string_view rest = bytes.substr(pos);
    if (rest[0] == '\r') {
      if (rest.size() == 1) {
        openTail = 1;
      } else if (rest[1] == '\n') {
        out.push_back(kCrLfSeparator);
        pos += 2;
        continue;
      }
    }
    const Step step = rest[0] == '\r' ? Step{} : cp932 ? SjisStep(rest, *cp932) : Utf8Step(rest);
    if (step.kind == Step::Open) openTail = step.length;
    if (openTail > 0) {
      AppendEscapes(out, rest);
      break;
    }
    if (step.kind == Step::Char && ShowsAsItself(step.codePoint)) {
      AppendCodePoint(out, step.codePoint);
    } else {
      AppendEscapes(out, rest.substr(0, step.length));
    }
    pos += step.length;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void AppendSjis(std::string& out, char32_t cp, Cp932& cp932) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp >= 0xFF61 && cp <= 0xFF9F) {
    out.push_back(static_cast<char>(cp - 0xFF61 + 0xA1));
  } else if (const auto pair = cp932.Encode(cp)) {
    out.push_back(static_cast<char>((*pair)[0]));
    out.push_back(static_cast<char>((*pair)[1]));
  } else {
    out.push_back('?');
  }
}

}  // namespace

std::u16string DecodeLogBytes(std::string_view bytes, LogEncoding encoding) {
  size_t openTail = 0;
  return Decode(bytes, encoding, openTail);
}

std::string EncodeLogText(std::u16string_view text, LogEncoding encoding) {
  std::optional<Cp932> cp932;
  if (encoding == LogEncoding::ShiftJis) cp932.emplace();
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      out.push_back('?');  // half a pair: no character to write
      continue;
    }
    if (cp >= kByteEscapeBase && cp <= kByteEscapeBase + 0xFF) {
      out.push_back(static_cast<char>(cp - kByteEscapeBase));
    } else if (cp == kCrLfSeparator) {
      out += "\r\n";
    } else if (cp == kParagraphBreak) {
      out.push_back('\n');
    } else if (cp932) {
      AppendSjis(out, cp, *cp932);
    } else {
      AppendUtf8(out, cp);
    }
  }
  return out;
}

LogAppendDecoder::Change LogAppendDecoder::Append(std::string_view bytes) {
  Change change;
  change.removeChars = openBytes_.size();
  const std::string all = openBytes_ + std::string(bytes);
  size_t openTail = 0;
  change.text = Decode(all, encoding_, openTail);
  openBytes_ = all.substr(all.size() - openTail);
  return change;
}

std::u16string LogAppendDecoder::OpenTailText() const {
  std::u16string text;
  AppendEscapes(text, openBytes_);
  return text;
}

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// Code page 932 through iconv, between it and UTF-32.

#include <iconv.h>

#include "terminal/cp932.h"

namespace lorvane {
namespace {

// iconv_open gives (iconv_t)-1 when the system cannot convert CP932, and a Tables member keeps
// that value. Convert and the destructor check it first, so a missing code page makes Decode and
// Encode answer nothing instead of calling iconv on it.
bool Valid(iconv_t cd) {
  return cd != reinterpret_cast<iconv_t>(-1);
}

// Converts exactly `inLength` bytes into exactly `wantOut` bytes, or fails.
bool Convert(iconv_t cd, char* in, size_t inLength, unsigned char* out, size_t outSize,
             size_t wantOut) {
  if (!Valid(cd)) return false;
  // Each call first resets the descriptor's conversion state, so an earlier failed or partial
  // conversion leaves nothing behind.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* inPtr = in;
  char* outPtr = reinterpret_cast<char*>(out);
  size_t inLeft = inLength;
  size_t outLeft = outSize;
  // A single call must consume all input and write exactly `wantOut` bytes. Decoding a pair must
  // give 4 bytes of UTF-32LE, one code point; a pair that gives none or two fails.
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return false;
  return inLeft == 0 && outSize - outLeft == wantOut;
}

}  // namespace

struct Cp932::Tables {
  // iconv_open takes the target first, then the source. UTF-32LE fixes the byte order, so Decode
  // can assemble the code point low byte first.
  iconv_t toUnicode = iconv_open("UTF-32LE", "CP932");
  iconv_t fromUnicode = iconv_open("CP932", "UTF-32LE");
  ~Tables() {
    if (Valid(toUnicode)) iconv_close(toUnicode);
    if (Valid(fromUnicode)) iconv_close(fromUnicode);
  }
};

Cp932::Cp932() : tables_(std::make_unique<Tables>()) {}
Cp932::~Cp932() = default;

std::optional<char32_t> Cp932::Decode(uint8_t lead, uint8_t trail) {
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  unsigned char out[8] = {};
  if (!Convert(tables_->toUnicode, in, 2, out, sizeof out, 4)) return std::nullopt;
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

std::optional<std::array<uint8_t, 2>> Cp932::Encode(char32_t cp) {
  // The code point goes in as UTF-32LE, low byte first, which is what fromUnicode expects.
  char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                static_cast<char>((cp >> 16) & 0xFF), static_cast<char>(cp >> 24)};
  unsigned char out[4] = {};
  // Exactly two output bytes are required, so a code point written as one byte (ASCII, half-width
  // kana) fails here too.
  if (!Convert(tables_->fromUnicode, in, 4, out, sizeof out, 2)) return std::nullopt;
  return std::array<uint8_t, 2>{out[0], out[1]};
}

}  // namespace lorvane

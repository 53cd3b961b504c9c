// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// Code page 932 through the Windows code page itself.

#include <windows.h>

#include "terminal/cp932.h"

namespace lorvane {

constexpr UINT kCodePage = 932;

struct Cp932::Tables {};

Cp932::Cp932() = default;
Cp932::~Cp932() = default;

std::optional<char32_t> Cp932::Decode(uint8_t lead, uint8_t trail) {
  const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  wchar_t out[2] = {};
  if (::MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, in, 2, out, 2) != 1)
    return std::nullopt;
  return static_cast<char32_t>(out[0]);
}

std::optional<std::array<uint8_t, 2>> Cp932::Encode(char32_t cp) {
  if (cp >= 0x10000) return std::nullopt;  // the code page has nothing beyond the first plane
  const wchar_t in = static_cast<wchar_t>(cp);
  char out[4] = {};
  BOOL lossy = FALSE;
  // No "best fit": a character the code page lacks is not written as a look-alike.
  const int n = ::WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, &in, 1, out, sizeof out,
                                      nullptr, &lossy);
  if (n != 2 || lossy) return std::nullopt;
  return std::array<uint8_t, 2>{static_cast<uint8_t>(out[0]), static_cast<uint8_t>(out[1])};
}

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Code page 932 (Shift_JIS as Windows writes it), one double-byte character at a time: the
// system's own tables on each platform (iconv in posix_cp932.cpp, the Windows code page in
// win32_cp932.cpp).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace lorvane {

class Cp932 {
 public:
  Cp932();
  ~Cp932();
  Cp932(const Cp932&) = delete;
  Cp932& operator=(const Cp932&) = delete;

  // The character of a lead and a trail byte, or nothing when the pair has none.
  std::optional<char32_t> Decode(uint8_t lead, uint8_t trail);

  // The two bytes of `cp`, or nothing when the code page has no double-byte form for it.
  std::optional<std::array<uint8_t, 2>> Encode(char32_t cp);

 private:
  struct Tables;
  std::unique_ptr<Tables> tables_;
};

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Text at the edge of the Win32 calls: the program keeps UTF-8 strings, Windows takes and
// gives UTF-16, and reports errors as codes whose text FormatMessage knows. Windows only.

#include <cstdint>
#include <string>
#include <string_view>

namespace lorvane {

// UTF-8 to UTF-16; invalid sequences become U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

// The system's text of a Win32 error code, in English where the system has it, without the
// trailing full stop and line break ("The system cannot find the file specified"); "error N"
// when it has none.
std::string SystemErrorText(uint32_t code);

// The text of an error of a file call: the C library's words for the errors that POSIX
// systems name the same ("No such file or directory", "Permission denied", "File exists",
// "Is a directory"), so messages about files read alike everywhere; SystemErrorText otherwise.
std::string FileErrorText(uint32_t code);

// Whether the error says that the file or a folder on its path does not exist.
bool IsMissingFileError(uint32_t code);

}  // namespace lorvane

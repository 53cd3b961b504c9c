// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "files/win32_text.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

namespace lorvane {

std::wstring WideFromUtf8(std::string_view text) {
  // An empty view returns here, since a length of 0 would make MultiByteToWideChar fail.
  if (text.empty()) return {};
  // The first call, with no buffer, only measures; the second fills a string of exactly that many
  // UTF-16 units (the two bytes of "é" give n = 1).
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring wide(size_t(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), n);
  return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  // Measures the UTF-8 length first, as WideFromUtf8 does the other way.
  const int n =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(size_t(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), narrow.data(), n, nullptr,
                        nullptr);
  return narrow;
}

std::string SystemErrorText(uint32_t code) {
  wchar_t* buffer = nullptr;
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  // English first: the log's other texts are English whatever the user's language.
  DWORD n = ::FormatMessageW(flags, nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                             reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // Without English text for the code, language 0 lets the system choose its own.
  if (n == 0)
    n = ::FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (n == 0) return "error " + std::to_string(code);
  // FORMAT_MESSAGE_ALLOCATE_BUFFER made FormatMessageW allocate the buffer, so it is copied and
  // then freed with LocalFree.
  std::wstring text(buffer, n);
  ::LocalFree(buffer);
  // "Access is denied.\r\n" loses its last three characters and ends as "Access is denied".
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.'))
    text.pop_back();
  return Utf8FromWide(text);
}

bool IsMissingFileError(uint32_t code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
         code == ERROR_INVALID_NAME || code == ERROR_BAD_NETPATH;
}

std::string FileErrorText(uint32_t code) {
  // The four codes IsMissingFileError accepts all read as ENOENT's text.
  if (IsMissingFileError(code)) return std::strerror(ENOENT);
  switch (code) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return std::strerror(EACCES);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return std::strerror(EEXIST);
    case ERROR_DIRECTORY:
      return std::strerror(EISDIR);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::strerror(ENOSPC);
    default:
      return SystemErrorText(code);
  }
}

}  // namespace lorvane

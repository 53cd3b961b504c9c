// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "files/win32_handle.h"

#include <io.h>

#include <cstdint>

#include "files/win32_text.h"

namespace lorvane {

// The handle stays owned by the descriptor, so the caller must not close it; it is valid only
// while `fd` is open.
HANDLE HandleOf(const UniqueFd& fd) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd.get()));
}

UniqueFd AdoptHandle(HANDLE h, int flags) {
  // Either empty-handle value gives an empty descriptor without calling the C library.
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return UniqueFd{};
  UniqueFd fd(::_open_osfhandle(reinterpret_cast<intptr_t>(h), flags));
  // A failed wrap leaves the handle unowned, so it is closed here: after the call `h` is either
  // the descriptor's or closed.
  if (!fd) ::CloseHandle(h);
  return fd;
}

UniqueHandle OpenToAsk(const std::string& path, DWORD* error) {
  const std::wstring wide = WideFromUtf8(path);
  UniqueHandle h(::CreateFileW(wide.c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  // GetLastError is read at once, before another call can overwrite it.
  if (!h && error) *error = ::GetLastError();
  return h;
}

}  // namespace lorvane

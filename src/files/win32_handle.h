// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Win32 handles held as the POSIX side holds descriptors (unique_fd.h), and the crossings
// between a handle and the C library's descriptor over it. Windows only.

#include <windows.h>

#include <string>
#include <utility>

#include "files/unique_fd.h"

namespace lorvane {

// An owned handle, closed when the holder goes. Both of Win32's "no handle" values (null
// and INVALID_HANDLE_VALUE) count as empty.
class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE h = nullptr) : h_(h) {}
  UniqueHandle(UniqueHandle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      Close();
      h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { Close(); }

  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }

 private:
  void Close() {
    if (*this) ::CloseHandle(h_);
  }
  HANDLE h_;
};

// The handle under a C library descriptor; it stays the descriptor's.
HANDLE HandleOf(const UniqueFd& fd);

// A C library descriptor opened with `flags` over `h`, which it then owns; an empty one, `h`
// closed, when there is none to be had.
UniqueFd AdoptHandle(HANDLE h, int flags);

// `path` opened only to be asked about (no access asked for, every sharing allowed, folders
// too), links followed. Empty when it cannot be opened, with the reason in `error` if given.
UniqueHandle OpenToAsk(const std::string& path, DWORD* error = nullptr);

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// Input files on Windows: the same promises as on POSIX systems (input_file.h), with the
// Win32 calls. A folder or the name of a device is refused before anything is opened; the
// open file must be a disk file, read at offsets without moving a shared position.

#include <fcntl.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "files/input_file.h"
#include "files/win32_handle.h"
#include "files/win32_text.h"

namespace lorvane {
namespace {

constexpr const char* kNotRegular = "not a regular file";

// "NUL", "com1.txt", "\\.\COM3": names that open a device wherever they stand.
bool NamesADevice(const std::string& path) {
  if (path.starts_with("\\\\.\\") || path.starts_with("//./")) return true;
  const size_t slash = path.find_last_of("\\/:");
  std::string stem = path.substr(slash == std::string::npos ? 0 : slash + 1);
  stem = stem.substr(0, stem.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = char(std::toupper(static_cast<unsigned char>(c)));
  constexpr std::array<const char*, 6> kNames{"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  if (std::find(kNames.begin(), kNames.end(), stem) != kNames.end()) return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

// Why a file that could not be looked at or opened is refused.
InputFailure FailureOf(DWORD error) {
  return IsMissingFileError(error) ? InputFailure::kMissing : InputFailure::kUnreadable;
}

}  // namespace

InputFile::InputFile(const std::string& path) {
  if (NamesADevice(path)) {
    Refuse(InputFailure::kNotRegular, kNotRegular);
    return;
  }
  const std::wstring wide = WideFromUtf8(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    Refuse(FailureOf(error), FileErrorText(error));
    return;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    Refuse(InputFailure::kNotRegular, kNotRegular);
    return;
  }
  const HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    Refuse(FailureOf(error), FileErrorText(error));
    return;
  }
  // The look after the open catches a swap in between.
  BY_HANDLE_FILE_INFORMATION info{};
  const bool disk = ::GetFileType(h) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h, &info) &&
                    !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  fd_ = AdoptHandle(h, _O_RDONLY | _O_BINARY);
  if (!fd_) {
    Refuse(InputFailure::kUnreadable, FileErrorText(ERROR_TOO_MANY_OPEN_FILES));
    return;
  }
  if (!disk) {
    Refuse(InputFailure::kNotRegular, kNotRegular);
    return;
  }
  size_ = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

size_t InputFile::ReadAt(uint64_t offset, std::span<uint8_t> out) const {
  if (!fd_ || offset >= size_) return 0;
  const uint64_t wanted = std::min<uint64_t>({out.size(), size_ - offset, 1u << 30});
  OVERLAPPED at{};
  at.Offset = DWORD(offset);
  at.OffsetHigh = DWORD(offset >> 32);
  DWORD n = 0;
  if (!::ReadFile(HandleOf(fd_), out.data(), DWORD(wanted), &n, &at)) return 0;
  return n;
}

bool InputFile::ChangedSinceOpen() const {
  LARGE_INTEGER size{};
  return !fd_ || !::GetFileSizeEx(HandleOf(fd_), &size) || uint64_t(size.QuadPart) != size_;
}

}  // namespace lorvane

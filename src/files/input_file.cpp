// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lorvane {

namespace {

constexpr const char* kNotRegular = "not a regular file";

InputFailure FailureOf(int error) {
  return error == ENOENT ? InputFailure::kMissing : InputFailure::kUnreadable;
}

}  // namespace

InputFile::InputFile(const std::string& path) {
  // The look before the open keeps a device's open (a tape that rewinds, a line that waits
  // for its carrier) from ever happening; the look after it catches a swap in between.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    Refuse(FailureOf(errno), std::strerror(errno));
    return;
  }
  if (S_ISREG(st.st_mode)) {
    fd_.reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd_ || ::fstat(fd_.get(), &st) != 0) {
      Refuse(FailureOf(errno), std::strerror(errno));
      return;
    }
  }
  if (!S_ISREG(st.st_mode)) {
    Refuse(InputFailure::kNotRegular, kNotRegular);
    return;
  }
  size_ = static_cast<uint64_t>(st.st_size);
}

size_t InputFile::ReadAt(uint64_t offset, std::span<uint8_t> out) const {
  if (!fd_ || offset >= size_) return 0;
  const size_t wanted = static_cast<size_t>(std::min<uint64_t>(out.size(), size_ - offset));
  for (;;) {
    const ssize_t n = ::pread(fd_.get(), out.data(), wanted, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    return n > 0 ? static_cast<size_t>(n) : 0;
  }
}

bool InputFile::ChangedSinceOpen() const {
  struct stat st {};
  return !fd_ || ::fstat(fd_.get(), &st) != 0 || static_cast<uint64_t>(st.st_size) != size_;
}

}  // namespace lorvane

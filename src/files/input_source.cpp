// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// What every platform's input files share: reading exactly, bytes in memory, a small file
// read whole.

#include <algorithm>

#include "files/input_file.h"

namespace lorvane {

void InputFile::Refuse(InputFailure failure, std::string reason) {
  // Dropping the descriptor makes isOpen() false, which is the only open test callers use.
  fd_.reset();
  failure_ = failure;
  reason_ = std::move(reason);
}

bool ByteSource::ReadExactly(uint64_t offset, std::span<uint8_t> out) const {
  while (!out.empty()) {
    // ReadAt may return fewer bytes than asked, so the offset advances and `out` shrinks until it
    // is full. A 0 (end or error) means false: 10 bytes at offset 95 of 100 gives 5, then 0.
    const size_t n = ReadAt(offset, out);
    if (n == 0) return false;
    offset += n;
    out = out.subspan(n);
  }
  return true;
}

size_t MemorySource::ReadAt(uint64_t offset, std::span<uint8_t> out) const {
  if (offset >= bytes_.size()) return 0;
  const size_t n = static_cast<size_t>(std::min<uint64_t>(out.size(), bytes_.size() - offset));
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), n, out.begin());
  return n;
}

WholeFile ReadWholeFile(const std::string& path, size_t limit) {
  const InputFile file(path);
  if (!file.isOpen()) return {file.failure(), {}, file.reason()};
  // The size fstat gave is checked before the buffer is allocated, so no buffer beyond `limit` is
  // made.
  if (file.size() > limit)
    return {InputFailure::kUnreadable, {}, "larger than " + std::to_string(limit) + " bytes"};
  std::string bytes(static_cast<size_t>(file.size()), '\0');
  auto* data = reinterpret_cast<uint8_t*>(bytes.data());
  // A file that grew or shrank during the read fails here even when every byte asked for arrived.
  if (!file.ReadExactly(0, {data, bytes.size()}) || file.ChangedSinceOpen())
    return {InputFailure::kUnreadable, {}, "cannot read the whole file"};
  return {InputFailure::kNone, std::move(bytes), {}};
}

}  // namespace lorvane

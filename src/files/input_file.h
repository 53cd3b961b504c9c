// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Files the program reads (image files, the settings file, the port-number file), opened so
// that only a regular file is ever read. A FIFO, a device, a socket or a folder given in
// place of a file is refused by a look at the path before anything is opened, and the open
// itself never blocks, so no open or read can wait forever for a writer that never comes.
// The size is taken once from the open file (fstat) and every read is held to it: no buffer
// is ever sized from what a file's own header claims.
//
// On Windows (win32_input_file.cpp) the look before the open refuses a folder and the names
// of devices (NUL, COM1, "\\.\..."), and the open file must be a disk file; paths are UTF-8.

#include <cstdint>
#include <span>
#include <string>

#include "files/unique_fd.h"

namespace lorvane {

// Bytes read at any offset: an open file or bytes in memory, so one parser serves both.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t size() const = 0;
  // Reads up to out.size() bytes at `offset`, never past size(); returns how many were read
  // (0 at the end, and on a read error).
  virtual size_t ReadAt(uint64_t offset, std::span<uint8_t> out) const = 0;
  // Exactly out.size() bytes at `offset`; false when fewer could be read.
  bool ReadExactly(uint64_t offset, std::span<uint8_t> out) const;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t size() const override { return bytes_.size(); }
  size_t ReadAt(uint64_t offset, std::span<uint8_t> out) const override;

 private:
  std::span<const uint8_t> bytes_;
};

enum class InputFailure {
  kNone,
  kMissing,     // no such file
  kNotRegular,  // a FIFO, device, socket or folder: never opened or read
  kUnreadable,  // it exists but cannot be opened or read (or is larger than the caller takes)
};

class InputFile : public ByteSource {
 public:
  // Opens `path` (symbolic links followed) for reading. On failure isOpen() is false and
  // failure() and reason() say why; the reason is "not a regular file" or the system's text.
  explicit InputFile(const std::string& path);

  bool isOpen() const { return static_cast<bool>(fd_); }
  InputFailure failure() const { return failure_; }
  const std::string& reason() const { return reason_; }

  uint64_t size() const override { return size_; }  // as fstat gave it at the open
  size_t ReadAt(uint64_t offset, std::span<uint8_t> out) const override;
  // True when the file no longer has that size (someone is writing it): what was read of it
  // is not the whole file.
  bool ChangedSinceOpen() const;

 private:
  void Refuse(InputFailure failure, std::string reason);

  UniqueFd fd_;
  uint64_t size_ = 0;
  InputFailure failure_ = InputFailure::kNone;
  std::string reason_;
};

struct WholeFile {
  InputFailure failure = InputFailure::kNone;
  std::string bytes;   // the file's bytes when failure is kNone
  std::string reason;  // why not, otherwise
};

// Reads a small file whole. A file of more than `limit` bytes, or one that changes size
// while it is read, is kUnreadable: a caller never sees, so never saves, a file cut short.
WholeFile ReadWholeFile(const std::string& path, size_t limit);

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Writing an output file (a logo, a download image, a saved log) so that it is complete or
// not there, and so that nothing the path leads to comes to harm:
//
//   the path is                       what happens
//   a symbolic link                   followed: its target gets the bytes, the link stays
//   a regular file with one name      replaced atomically by a temporary file beside it; the
//                                     new file keeps the old one's permissions and owner
//   a regular file the user may not   refused ("Permission denied"), as cp refuses it, even
//     write (mode 0444)               when the folder would let it be replaced
//   a regular file with more names,   written through in place, so every name sees the
//     in a folder the user may not    bytes and the file stays the one it was; room for all
//     write, or whose owner a new     of them is reserved first, so a full disk refuses the
//     file could not be given         write and leaves the file as it was
//   a device or other node            written in place (as cp does), never replaced
//   a FIFO                            written in place; one without a reader is refused at
//                                     once ("no reader") instead of waiting for one
//   not there yet                     created by the same atomic road, mode 0644 less the umask
//
// The temporary file is unnamed where the file system allows (O_TMPFILE) and gets a name
// only when complete, so even SIGKILL leaves nothing behind; otherwise it is a short
// ".lorvane-XXXXXX" beside the target, removed when SIGINT or SIGTERM stops the program
// while it exists. Paths in the messages have their control characters escaped. Which road
// a path takes is decided in files/output_rules.h; this file finds the facts and acts.
//
// On Windows (win32_output_file.cpp) the same roads hold with the Win32 calls: a read-only
// file is refused; the temporary file ".lorvane-XXXXXX" is flushed (FlushFileBuffers) and
// takes the target's place with ReplaceFileW, which keeps the old file's attributes and
// security, or MoveFileExW with write-through for a new file; a file written in place has
// its room reserved first; a link is followed to its final path; Ctrl+C or Ctrl+Break
// removes the temporary file. Paths are UTF-8 and reach the system as UTF-16.

#include <sys/types.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/result.h"
#include "files/unique_fd.h"

namespace lorvane {

class TemporaryFileGuard;

class OutputFile {
 public:
  struct Options {
    // Off: always a named temporary file (the road of file systems without O_TMPFILE).
    bool unnamedTemporary = true;
  };

  // Gets ready to write `path`. On failure isOpen() is false, error() says why (with the
  // system's text) and nothing was touched. Never waits: a FIFO without a reader is refused.
  explicit OutputFile(const std::string& path, Options options);
  explicit OutputFile(const std::string& path) : OutputFile(path, Options{}) {}
  // Without a successful Commit: the temporary file goes and a replaced target stays as it
  // was; so does a regular file written in place, whose bytes wait for the Commit. Bytes
  // already written to a device or a FIFO stay written.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool isOpen() const { return static_cast<bool>(fd_); }
  // Appends `bytes`. False, with error() set, when they could not all be written; every
  // later call then fails too.
  bool Write(std::span<const uint8_t> bytes);
  // Flushes the bytes to the disk and puts them in place; once. On failure, the reason (the
  // target then as the destructor leaves it).
  Result<Done, std::string> Commit();
  const std::string& error() const { return error_; }

  bool writesInPlace() const { return inPlace_; }
  bool usesUnnamedTemporary() const { return unnamed_; }

 private:
  struct Existing;  // what a replaced file keeps: its permissions and owner

  void OpenInPlace(mode_t type);
  void OpenTemporary(bool tryUnnamed, const std::optional<Existing>& existing);
  bool GiveOwnerAndMode(const Existing& existing);
  void DropTemporary();
  bool Fail(const std::string& what, const std::string& path, int error);
  bool Fail(const std::string& what, const std::string& path, const std::string& reason);
  Result<Done, std::string> CommitInPlace();
  Result<Done, std::string> CommitReplacement();
  Result<Done, std::string> NameUnnamedFile(std::string& name);

  std::string path_;    // as given, for messages
  std::string target_;  // the file the path finally names, links followed
  std::string folder_;  // the target's folder
  UniqueFd fd_;
  bool inPlace_ = false;
  bool regularInPlace_ = false;
  bool unnamed_ = false;
  bool targetExisted_ = false;
  bool failed_ = false;
  bool committed_ = false;
  std::vector<uint8_t> pending_;  // a regular file's bytes written in place, at the Commit
  std::string temporary_;  // the named temporary file, while it exists
  std::unique_ptr<TemporaryFileGuard> guard_;
  std::string error_;
};

// Writes `bytes` to `path` as above. On failure, the reason (with the system's own text); a
// replaced target is then untouched and no temporary file remains.
Result<Done, std::string> WriteFileWhole(const std::string& path, std::span<const uint8_t> bytes);

// Done when writing `output` leaves every one of `inputs` alone; else the refusal ("cannot
// write OUT: it is the input file IN") for the first input that is the very file `output`
// leads to, through any name or link. A job checks this before it writes anything.
Result<Done, std::string> RefuseInputAsOutput(const std::string& output,
                                              std::span<const std::string> inputs);

// Writes every byte to `fd`, going on after interruptions and short writes. False (errno
// set) when the descriptor refused them.
bool WriteAllTo(int fd, std::span<const uint8_t> bytes);

}  // namespace lorvane

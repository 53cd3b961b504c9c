#pragma once
// Writing an output file (a logo, a download image, a saved log) so that it is complete or
// not there, and so that nothing the path leads to comes to harm:
//
//   the path is                       what happens
//   a symbolic link                   followed: its target gets the bytes, the link stays
//   a regular file with one name      replaced atomically by a temporary file beside it; the
//                                     new file keeps the old one's permissions and owner
//   a regular file with more names    written through in place, so every name sees the bytes
//   a device, FIFO or other node      written in place (as cp does), never replaced
//   not there yet                     created by the same atomic road, mode 0644 less the umask
//
// The temporary file is unnamed where the file system allows (O_TMPFILE) and gets a name
// only when complete, so even SIGKILL leaves nothing behind; otherwise it is ".NAME.XXXXXX"
// beside the target, removed when SIGINT or SIGTERM stops the program while it exists.
//
// On Windows (win32_output_file.cpp) the same promises hold with the Win32 calls: the
// temporary file ".NAME.XXXXXX" is flushed (FlushFileBuffers) and takes the target's place
// with ReplaceFileW, which keeps the old file's attributes and security, or MoveFileExW with
// write-through for a new file; a link is followed to its final path; Ctrl+C or Ctrl+Break
// removes the temporary file. Paths are UTF-8 and reach the system as UTF-16.

#include <sys/types.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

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
  // system's text) and nothing was touched. A FIFO without a reader makes this wait for one.
  explicit OutputFile(const std::string& path, Options options);
  explicit OutputFile(const std::string& path) : OutputFile(path, Options{}) {}
  // Without a successful Commit: the temporary file goes and a replaced target stays as it
  // was. Bytes already written in place (a device, a file of several names) stay written.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool isOpen() const { return static_cast<bool>(fd_); }
  // Appends `bytes`. False, with error() set, when they could not all be written; every
  // later call then fails too.
  bool Write(std::span<const uint8_t> bytes);
  // Flushes the bytes to the disk and puts them in place; once. Nothing on success, else
  // the reason (the target then as the destructor leaves it).
  std::optional<std::string> Commit();
  const std::string& error() const { return error_; }

  bool writesInPlace() const { return inPlace_; }
  bool usesUnnamedTemporary() const { return unnamed_; }

 private:
  struct Existing;  // what a replaced file keeps: its permissions and owner

  void OpenInPlace(bool regular);
  void OpenTemporary(bool tryUnnamed, const std::optional<Existing>& existing);
  bool Fail(const std::string& what, const std::string& path, int error);
  std::optional<std::string> CommitInPlace();
  std::optional<std::string> CommitReplacement();
  std::optional<std::string> NameUnnamedFile(std::string& name);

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
  uint64_t written_ = 0;
  std::string temporary_;  // the named temporary file, while it exists
  std::unique_ptr<TemporaryFileGuard> guard_;
  std::string error_;
};

// Writes `bytes` to `path` as above. Nothing on success, else the reason (with the system's
// own text); a replaced target is then untouched and no temporary file remains.
std::optional<std::string> WriteFileWhole(const std::string& path, std::span<const uint8_t> bytes);

// Writes every byte to `fd`, going on after interruptions and short writes. False (errno
// set) when the descriptor refused them.
bool WriteAllTo(int fd, std::span<const uint8_t> bytes);

}  // namespace lorvane

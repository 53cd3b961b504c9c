// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// Output files on Windows: complete or not there, as output_file.h promises, with the Win32
// calls and the roads of output_rules.h. The file the path finally names (links followed) is
//   a disk file with one name    replaced: a temporary file beside it is written, flushed
//                                and put in its place by ReplaceFileW (keeping the old file's
//                                attributes and security), or MoveFileExW with write-through
//   a read-only disk file        refused, as on POSIX systems
//   a disk file with more names  written through in place at the Commit, so every name sees
//                                the bytes, once room for them is reserved
//   a device or a pipe           written in place, never replaced (a pipe nobody serves
//                                fails at once: Windows never waits in that open)
//   not there yet                created by the temporary road

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>
#include <random>
#include <tuple>

#include "files/output_file.h"
#include "files/output_rules.h"
#include "files/temporary_cleanup.h"
#include "files/win32_handle.h"
#include "files/win32_text.h"

namespace lorvane {

namespace {

constexpr int kNameAttempts = 100;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return ".";
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// A fresh temporary name in `folder`.
std::string TemporaryPathIn(const std::string& folder) {
  static thread_local std::mt19937 random{std::random_device{}()};
  return folder + "\\" + TemporaryName(uint32_t(random()));
}

// A CRT descriptor for writing over `h` (it then owns the handle), or an empty one.
UniqueFd Adopt(HANDLE h) {
  return AdoptHandle(h, _O_WRONLY | _O_BINARY);
}

// The final path of an existing file, links followed; the path itself when it cannot be
// opened to ask (it does not exist yet, or names a device).
std::string FinalPath(const std::string& path) {
  const UniqueHandle h = OpenToAsk(path);
  if (!h) return path;
  wchar_t buffer[32768];
  const DWORD n = ::GetFinalPathNameByHandleW(h.get(), buffer, DWORD(std::size(buffer)), 0);
  if (n == 0 || n >= std::size(buffer)) return path;
  std::wstring wide(buffer, n);
  if (wide.starts_with(L"\\\\?\\UNC\\")) wide = L"\\\\" + wide.substr(8);
  else if (wide.starts_with(L"\\\\?\\")) wide = wide.substr(4);
  return Utf8FromWide(wide);
}

struct Found {
  bool exists = false;
  bool disk = false;       // a disk file (not a device or a pipe)
  bool folder = false;
  bool readOnly = false;   // the read-only attribute
  DWORD names = 1;         // hard links
  DWORD error = 0;         // why it could not be looked at, when it exists
};

Found LookAt(const std::string& target) {
  Found found;
  DWORD error = 0;
  const UniqueHandle h = OpenToAsk(target, &error);
  if (!h) {
    if (!IsMissingFileError(error)) {
      found.exists = true;
      found.error = error;
    }
    return found;
  }
  found.exists = true;
  found.disk = ::GetFileType(h.get()) == FILE_TYPE_DISK;
  BY_HANDLE_FILE_INFORMATION info{};
  if (found.disk && ::GetFileInformationByHandle(h.get(), &info)) {
    found.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    found.readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    found.names = info.nNumberOfLinks;
  }
  return found;
}

// What the road rules need to know. The folder and the owner never keep a file from being
// replaced here: ReplaceFileW keeps the old file's security.
OutputTarget FactsOf(const Found& found) {
  OutputTarget facts;
  if (!found.exists) return facts;
  if (!found.disk || found.folder) {
    facts.kind = OutputTarget::Kind::kOther;
    return facts;
  }
  facts.kind = OutputTarget::Kind::kRegular;
  facts.severalNames = found.names > 1;
  facts.fileWritable = !found.readOnly;
  return facts;
}

// The volume and file index of the file `path` names; nothing when it cannot be opened.
std::optional<std::tuple<DWORD, DWORD, DWORD>> FileIdOf(const std::string& path) {
  const UniqueHandle h = OpenToAsk(path);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!h || !::GetFileInformationByHandle(h.get(), &info)) return std::nullopt;
  return std::tuple{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// Room on the disk for `size` bytes of the open file, taken before its first byte is
// overwritten, so a full disk refuses the write and the file stays as it was. Only ever
// grows what the file holds (a smaller allocation would cut it). 0 when reserved or when the
// file system cannot reserve room, else the error.
DWORD ReserveRoom(HANDLE h, uint64_t size) {
  LARGE_INTEGER now{};
  if (!::GetFileSizeEx(h, &now) || size <= uint64_t(now.QuadPart)) return 0;
  FILE_ALLOCATION_INFO room{};
  room.AllocationSize.QuadPart = LONGLONG(size);
  if (::SetFileInformationByHandle(h, FileAllocationInfo, &room, sizeof room)) return 0;
  const DWORD error = ::GetLastError();
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? error : 0;
}

}  // namespace

struct OutputFile::Existing {};

bool WriteAllTo(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const unsigned chunk = unsigned(std::min<size_t>(bytes.size(), 1u << 30));
    const int n = ::_write(fd, bytes.data(), chunk);
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
  return true;
}

OutputFile::OutputFile(const std::string& path, Options) : path_(path) {
  target_ = FinalPath(path);
  folder_ = FolderOf(target_);
  const Found found = LookAt(target_);
  if (found.error != 0) {
    Fail("cannot write", path_, int(found.error));
    return;
  }
  targetExisted_ = found.exists;
  const OutputTarget facts = FactsOf(found);
  switch (ChooseOutputRoad(facts)) {
    case OutputRoad::kRefuse:
      Fail("cannot write", path_, int(ERROR_ACCESS_DENIED));
      return;
    case OutputRoad::kInPlace:
      OpenInPlace(facts.kind == OutputTarget::Kind::kRegular ? S_IFREG : 0);
      return;
    case OutputRoad::kReplace:
      OpenTemporary(false, std::nullopt);
      return;
  }
}

OutputFile::~OutputFile() {
  fd_.reset();
  if (!temporary_.empty()) ::DeleteFileW(WideFromUtf8(temporary_).c_str());
}

bool OutputFile::Fail(const std::string& what, const std::string& path, int error) {
  return Fail(what, path, FileErrorText(uint32_t(error)));
}

void OutputFile::OpenInPlace(mode_t type) {
  // Not truncated yet: a write that never starts leaves the file as it was.
  inPlace_ = true;
  regularInPlace_ = type == S_IFREG;
  fd_ = Adopt(::CreateFileW(WideFromUtf8(target_).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!fd_) Fail("cannot write", path_, int(::GetLastError()));
}

void OutputFile::OpenTemporary(bool, const std::optional<Existing>&) {
  DWORD error = 0;
  for (int attempt = 0; !fd_ && attempt < kNameAttempts; ++attempt) {
    const std::string name = TemporaryPathIn(folder_);
    // Others may delete it while it is open: that is how Ctrl+C removes it.
    fd_ = Adopt(::CreateFileW(WideFromUtf8(name).c_str(), GENERIC_WRITE | DELETE,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (fd_) {
      temporary_ = name;
      guard_ = std::make_unique<TemporaryFileGuard>(name);
    } else if ((error = ::GetLastError()) != ERROR_FILE_EXISTS) {
      break;
    }
  }
  if (!fd_) Fail("cannot create a file in", folder_, int(error));
}

bool OutputFile::Write(std::span<const uint8_t> bytes) {
  if (failed_ || !fd_) return false;
  if (regularInPlace_) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    return true;
  }
  if (!WriteAllTo(fd_.get(), bytes)) return Fail("cannot write", path_, int(::GetLastError()));
  return true;
}

Result<Done, std::string> OutputFile::CommitInPlace() {
  // A device or a pipe took the bytes as they came; a disk file gets them all now, once the
  // disk has room for them, then its length and a flush to the disk.
  if (regularInPlace_) {
    const HANDLE h = HandleOf(fd_);
    if (const DWORD full = ReserveRoom(h, pending_.size())) {
      Fail("cannot write", path_, int(full));
      return error_;
    }
    if (!WriteAllTo(fd_.get(), pending_) || !::SetEndOfFile(h) || !::FlushFileBuffers(h)) {
      Fail("cannot write", path_, int(::GetLastError()));
      return error_;
    }
  }
  fd_.reset();
  return Done{};
}

Result<Done, std::string> OutputFile::CommitReplacement() {
  if (!::FlushFileBuffers(HandleOf(fd_))) {
    Fail("cannot write", path_, int(::GetLastError()));
    return error_;
  }
  fd_.reset();
  if (guard_) guard_->Disarm();
  const std::wstring from = WideFromUtf8(temporary_), to = WideFromUtf8(target_);
  // ReplaceFileW keeps what Windows keeps of a file (attributes, security, streams); where
  // it cannot (another volume's rules, a file system without it), a plain replacing move.
  const bool replaced =
      (targetExisted_ && ::ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) ||
      ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!replaced) {
    Fail("cannot replace", path_, int(::GetLastError()));
    return error_;
  }
  temporary_.clear();
  guard_.reset();
  return Done{};
}

Result<Done, std::string> RefuseInputAsOutput(const std::string& output,
                                              std::span<const std::string> inputs) {
  const auto out = FileIdOf(output);
  if (!out) return Done{};  // a new file is no input
  for (const std::string& input : inputs)
    if (FileIdOf(input) == out) return InputAsOutputRefusal(output, input);
  return Done{};
}

}  // namespace lorvane

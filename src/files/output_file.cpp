// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "files/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "files/output_rules.h"
#include "files/temporary_cleanup.h"

namespace lorvane {

namespace {

constexpr mode_t kNewFileMode = 0644;  // the kernel takes the umask off
constexpr int kMostLinksFollowed = 40;
constexpr int kNameAttempts = 100;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file `path` finally names: each symbolic link followed, a relative one from its own
// folder. A dangling link names the file it would point to. Nothing on failure, errno set.
std::optional<std::string> FollowLinks(std::string path) {
  for (int hops = 0; hops <= kMostLinksFollowed; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
      return errno == ENOENT ? std::optional(path) : std::nullopt;
    if (!S_ISLNK(st.st_mode)) return path;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    if (n < 0) return std::nullopt;
    const std::string next(target, static_cast<size_t>(n));
    path = next.starts_with('/') ? next : FolderOf(path) + "/" + next;
  }
  errno = ELOOP;
  return std::nullopt;
}

// A fresh temporary name in `folder`.
std::string TemporaryPathIn(const std::string& folder) {
  uint32_t bits = 0;
  if (::getrandom(&bits, sizeof bits, 0) != sizeof bits)
    bits = static_cast<uint32_t>(::getpid()) * 2654435761u ^ static_cast<uint32_t>(::time(nullptr));
  return folder + "/" + TemporaryName(bits);
}

// Whether a file of this user's could be given to `owner` and `group`: only root may give
// a file away, and an owner may only pick one of their own groups.
bool MayGiveFileTo(uid_t owner, gid_t group) {
  if (::geteuid() == 0) return true;  // and if the fchown still fails, that says so
  if (owner != ::geteuid()) return false;
  if (group == ::getegid()) return true;
  std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
  const int n = ::getgroups(static_cast<int>(groups.size()), groups.data());
  return n > 0 && std::find(groups.begin(), groups.begin() + n, group) != groups.begin() + n;
}

// True when this user may write `path` (0), else why not (errno), as the kernel would
// judge an open for writing by the effective user.
int WriteAccess(const std::string& path, int mode) {
  return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

// What the existing file `st` at `target` (in `folder`) is, for the road rules; `refusal`
// gets the reason the user may not write it.
OutputTarget FactsOf(const struct stat& st, const std::string& target, const std::string& folder,
                     int& refusal) {
  OutputTarget facts;
  if (!S_ISREG(st.st_mode)) {
    facts.kind = OutputTarget::Kind::kOther;
    return facts;
  }
  facts.kind = OutputTarget::Kind::kRegular;
  facts.severalNames = st.st_nlink > 1;
  refusal = WriteAccess(target, W_OK);
  facts.fileWritable = refusal == 0;
  facts.folderWritable = WriteAccess(folder, W_OK | X_OK) == 0;
  facts.ownerKeepable = MayGiveFileTo(st.st_uid, st.st_gid);
  return facts;
}

// Room on the disk for `size` bytes of the file, taken before its first byte is
// overwritten: a full disk then refuses the write and the file stays as it was. The size
// the file shows does not change. 0 when reserved (or when this file system cannot reserve
// room, which leaves the write as it always was), else why not.
int ReserveRoom(int fd, uint64_t size) {
  if (size == 0) return 0;
  int result;
  while ((result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size))) != 0 &&
         errno == EINTR) {
  }
  if (result == 0 || errno == EOPNOTSUPP || errno == ENOSYS) return 0;
  return errno;
}

bool UnnamedFilesCanBeNamed() {
  return ::access("/proc/self/fd", X_OK) == 0;  // linkat names them through /proc
}

void SyncFolder(const std::string& folder) {
  // The rename must reach the disk too, or a crash could bring the old file back.
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) ::fsync(dir.get());
}

}  // namespace

struct OutputFile::Existing {
  mode_t mode;
  uid_t owner;
  gid_t group;
};

bool WriteAllTo(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
  return true;
}

OutputFile::OutputFile(const std::string& path, Options options) : path_(path) {
  const std::optional<std::string> target = FollowLinks(path);
  if (!target) {
    Fail("cannot write", path_, errno);
    return;
  }
  target_ = *target;
  folder_ = FolderOf(target_);
  struct stat st {};
  if (::stat(target_.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      Fail("cannot write", path_, errno);
      return;
    }
    OpenTemporary(options.unnamedTemporary, std::nullopt);
    return;
  }
  targetExisted_ = true;
  int refusal = 0;
  switch (ChooseOutputRoad(FactsOf(st, target_, folder_, refusal))) {
    case OutputRoad::kRefuse:
      Fail("cannot write", path_, refusal);
      return;
    case OutputRoad::kInPlace:
      OpenInPlace(st.st_mode & S_IFMT);
      return;
    case OutputRoad::kReplace:
      OpenTemporary(options.unnamedTemporary,
                    Existing{st.st_mode & 07777, st.st_uid, st.st_gid});
      return;
  }
}

OutputFile::~OutputFile() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool OutputFile::Fail(const std::string& what, const std::string& path, int error) {
  return Fail(what, path, std::string(std::strerror(error)));
}

void OutputFile::OpenInPlace(mode_t type) {
  // Not truncated yet: a write that never starts leaves the file as it was. Opened without
  // blocking, so a FIFO that nobody reads is refused at once rather than waited on; the
  // writes after the open block as usual.
  inPlace_ = true;
  regularInPlace_ = type == S_IFREG;
  fd_.reset(::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd_) {
    if (errno == ENXIO && type == S_IFIFO)
      Fail("cannot write", path_, std::string("no reader on the FIFO"));
    else
      Fail("cannot write", path_, errno);
    return;
  }
  const int flags = ::fcntl(fd_.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd_.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    Fail("cannot write", path_, errno);
    fd_.reset();
  }
}

void OutputFile::OpenTemporary(bool tryUnnamed, const std::optional<Existing>& existing) {
  if (tryUnnamed && UnnamedFilesCanBeNamed()) {
    fd_.reset(::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode));
    unnamed_ = static_cast<bool>(fd_);
  }
  for (int attempt = 0; !fd_ && attempt < kNameAttempts; ++attempt) {
    const std::string name = TemporaryPathIn(folder_);
    fd_.reset(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
    if (fd_) {
      temporary_ = name;
      guard_ = std::make_unique<TemporaryFileGuard>(name);
    } else if (errno != EEXIST) {
      break;
    }
  }
  if (!fd_) {
    Fail("cannot create a file in", folder_, errno);
    return;
  }
  if (existing && !GiveOwnerAndMode(*existing)) {
    // The file would end up the caller's, not its owner's: write the file itself instead.
    DropTemporary();
    OpenInPlace(S_IFREG);
  }
}

// The new file takes the old one's owner, group and mode. False when the owner or group
// could not be given.
bool OutputFile::GiveOwnerAndMode(const Existing& existing) {
  // The owner first: a change of owner clears set-id bits that the mode then restores.
  struct stat made {};
  if (::fstat(fd_.get(), &made) != 0) return false;
  if ((made.st_uid != existing.owner || made.st_gid != existing.group) &&
      ::fchown(fd_.get(), existing.owner, existing.group) != 0)
    return false;
  ::fchmod(fd_.get(), existing.mode);
  return true;
}

void OutputFile::DropTemporary() {
  fd_.reset();
  unnamed_ = false;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  guard_.reset();
}

bool OutputFile::Write(std::span<const uint8_t> bytes) {
  if (failed_ || !fd_) return false;
  if (regularInPlace_) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    return true;
  }
  if (!WriteAllTo(fd_.get(), bytes)) return Fail("cannot write", path_, errno);
  return true;
}

Result<Done, std::string> OutputFile::CommitInPlace() {
  // A device or a FIFO took the bytes as they came; a regular file gets them all now, once
  // the disk has room for them, then its length and a flush to the disk.
  if (regularInPlace_) {
    if (const int full = ReserveRoom(fd_.get(), pending_.size())) {
      Fail("cannot write", path_, full);
      return error_;
    }
    if (!WriteAllTo(fd_.get(), pending_) ||
        ::ftruncate(fd_.get(), static_cast<off_t>(pending_.size())) != 0 ||
        ::fsync(fd_.get()) != 0) {
      Fail("cannot write", path_, errno);
      return error_;
    }
  }
  if (::close(fd_.release()) != 0) {
    Fail("cannot write", path_, errno);
    return error_;
  }
  return Done{};
}

Result<Done, std::string> OutputFile::CommitReplacement() {
  if (::fsync(fd_.get()) != 0) {
    Fail("cannot write", path_, errno);
    return error_;
  }
  std::string named = temporary_;
  if (unnamed_) {
    if (auto given = NameUnnamedFile(named); !given.ok()) return given;
    if (named == target_) {  // a new file took its final name directly
      fd_.reset();
      SyncFolder(folder_);
      return Done{};
    }
  }
  if (::close(fd_.release()) != 0) {
    Fail("cannot write", path_, errno);
    return error_;
  }
  if (guard_) guard_->Disarm();
  if (::rename(named.c_str(), target_.c_str()) != 0) {
    Fail("cannot replace", path_, errno);
    return error_;
  }
  temporary_.clear();
  guard_.reset();
  SyncFolder(folder_);
  return Done{};
}

// Gives the unnamed file a name: the target itself when that is still free, else a
// temporary name to rename from. `name` gets the name given.
Result<Done, std::string> OutputFile::NameUnnamedFile(std::string& name) {
  const std::string procPath = "/proc/self/fd/" + std::to_string(fd_.get());
  if (!targetExisted_) {
    if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      name = target_;
      return Done{};
    }
    if (errno != EEXIST) {
      Fail("cannot write", path_, errno);
      return error_;
    }
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = TemporaryPathIn(folder_);
    if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary_ = name = candidate;
      guard_ = std::make_unique<TemporaryFileGuard>(candidate);
      return Done{};
    }
    if (errno != EEXIST) break;
  }
  Fail("cannot create a file in", folder_, errno);
  return error_;
}

Result<Done, std::string> RefuseInputAsOutput(const std::string& output,
                                              std::span<const std::string> inputs) {
  struct stat out {};
  if (::stat(output.c_str(), &out) != 0) return Done{};  // a new file is no input
  for (const std::string& input : inputs) {
    struct stat in {};
    if (::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
      return InputAsOutputRefusal(output, input);
  }
  return Done{};
}

}  // namespace lorvane

#include "files/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <tuple>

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

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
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

// ".NAME." followed by six random hexadecimal digits.
std::string RandomSiblingName(const std::string& folder, const std::string& name) {
  uint32_t bits = 0;
  if (::getrandom(&bits, sizeof bits, 0) != sizeof bits)
    bits = static_cast<uint32_t>(::getpid()) * 2654435761u ^ static_cast<uint32_t>(::time(nullptr));
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, "%06x", bits & 0xFFFFFF);
  return folder + "/." + name + "." + suffix;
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
  if (!S_ISREG(st.st_mode) || st.st_nlink > 1) {
    OpenInPlace(S_ISREG(st.st_mode));
    return;
  }
  OpenTemporary(options.unnamedTemporary, Existing{st.st_mode & 07777, st.st_uid, st.st_gid});
}

OutputFile::~OutputFile() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool OutputFile::Fail(const std::string& what, const std::string& path, int error) {
  failed_ = true;
  error_ = what + " " + path + ": " + std::strerror(error);
  return false;
}

void OutputFile::OpenInPlace(bool regular) {
  // Not truncated yet: a write that never starts leaves the file as it was.
  inPlace_ = true;
  regularInPlace_ = regular;
  fd_.reset(::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (!fd_) Fail("cannot write", path_, errno);
}

void OutputFile::OpenTemporary(bool tryUnnamed, const std::optional<Existing>& existing) {
  if (tryUnnamed && UnnamedFilesCanBeNamed()) {
    fd_.reset(::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode));
    unnamed_ = static_cast<bool>(fd_);
  }
  for (int attempt = 0; !fd_ && attempt < kNameAttempts; ++attempt) {
    const std::string name = RandomSiblingName(folder_, NameOf(target_));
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
  if (!existing) return;
  // The owner first: a change of owner clears set-id bits that the mode then restores. Only
  // root may give the file back to someone else; for anyone else the new file stays theirs.
  if (existing->owner != ::geteuid() || existing->group != ::getegid())
    std::ignore = ::fchown(fd_.get(), existing->owner, existing->group);
  ::fchmod(fd_.get(), existing->mode);
}

bool OutputFile::Write(std::span<const uint8_t> bytes) {
  if (failed_ || !fd_) return false;
  if (!WriteAllTo(fd_.get(), bytes)) return Fail("cannot write", path_, errno);
  written_ += bytes.size();
  return true;
}

std::optional<std::string> OutputFile::CommitInPlace() {
  // A device or a FIFO takes the bytes as they come; only a regular file has a length to set
  // and a disk to reach.
  if (regularInPlace_ &&
      (::ftruncate(fd_.get(), static_cast<off_t>(written_)) != 0 || ::fsync(fd_.get()) != 0)) {
    Fail("cannot write", path_, errno);
    return error_;
  }
  if (::close(fd_.release()) != 0) {
    Fail("cannot write", path_, errno);
    return error_;
  }
  return std::nullopt;
}

std::optional<std::string> OutputFile::CommitReplacement() {
  if (::fsync(fd_.get()) != 0) {
    Fail("cannot write", path_, errno);
    return error_;
  }
  std::string named = temporary_;
  if (unnamed_) {
    if (auto failure = NameUnnamedFile(named)) return failure;
    if (named == target_) {  // a new file took its final name directly
      fd_.reset();
      SyncFolder(folder_);
      return std::nullopt;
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
  return std::nullopt;
}

// Gives the unnamed file a name: the target itself when that is still free, else a
// temporary name to rename from. `name` gets the name given.
std::optional<std::string> OutputFile::NameUnnamedFile(std::string& name) {
  const std::string procPath = "/proc/self/fd/" + std::to_string(fd_.get());
  if (!targetExisted_) {
    if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      name = target_;
      return std::nullopt;
    }
    if (errno != EEXIST) {
      Fail("cannot write", path_, errno);
      return error_;
    }
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = RandomSiblingName(folder_, NameOf(target_));
    if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary_ = name = candidate;
      guard_ = std::make_unique<TemporaryFileGuard>(candidate);
      return std::nullopt;
    }
    if (errno != EEXIST) break;
  }
  Fail("cannot create a file in", folder_, errno);
  return error_;
}

}  // namespace lorvane

// What every platform's output writer shares: committing once, and a whole file in one call.

#include <cassert>

#include "files/output_file.h"

namespace lorvane {

std::optional<std::string> OutputFile::Commit() {
  assert(!committed_ && "an output file is committed once");
  if (failed_ || !fd_) return error_;
  std::optional<std::string> failure = inPlace_ ? CommitInPlace() : CommitReplacement();
  if (failure) return failure;
  committed_ = true;
  return std::nullopt;
}

std::optional<std::string> WriteFileWhole(const std::string& path, std::span<const uint8_t> bytes) {
  OutputFile file(path);
  if (!file.isOpen()) return file.error();
  if (!file.Write(bytes)) return file.error();
  return file.Commit();
}

}  // namespace lorvane

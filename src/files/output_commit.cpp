// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// What every platform's output writer shares: committing once, the form of its messages, and
// a whole file in one call.

#include <cassert>

#include "files/output_file.h"
#include "files/printable_name.h"

namespace lorvane {

Result<Done, std::string> OutputFile::Commit() {
  assert(!committed_ && "an output file is committed once");
  if (failed_ || !fd_) return error_;
  Result<Done, std::string> done = inPlace_ ? CommitInPlace() : CommitReplacement();
  if (!done.ok()) return done;
  committed_ = true;
  return Done{};
}

bool OutputFile::Fail(const std::string& what, const std::string& path, const std::string& reason) {
  failed_ = true;
  error_ = what + " " + PrintableName(path) + ": " + reason;
  return false;
}

Result<Done, std::string> WriteFileWhole(const std::string& path, std::span<const uint8_t> bytes) {
  OutputFile file(path);
  if (!file.isOpen()) return file.error();
  if (!file.Write(bytes)) return file.error();
  return file.Commit();
}

}  // namespace lorvane

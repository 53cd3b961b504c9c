#pragma once
// Writing an output file so that it is either complete or not there: the bytes go to a
// temporary file in the same folder, which is flushed and renamed over the target.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace lorvane::cli {

// Writes `bytes` to `path`. Returns nothing on success, else the reason (with the
// system's own text); the target is then untouched and no temporary file remains.
std::optional<std::string> WriteFileWhole(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace lorvane::cli

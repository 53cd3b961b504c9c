// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "sim/png_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <variant>
#include <vector>

#include "imaging/dot_image.h"
#include "imaging/png_writer.h"

namespace lorvane::sim {

namespace {

// Writes `bytes` to `path` via `path`.part; an empty string or the reason.
std::string WriteReplacing(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temporary = path + ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return "cannot create " + temporary + ": " + std::strerror(errno);
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
  // errno is saved before fclose, which can overwrite it: when the write or flush failed, the
  // saved value is the reason; otherwise it is the one fclose left.
  const int savedErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    // The partial temporary file is removed, so a failure leaves neither it nor a changed file at
    // `path`.
    std::remove(temporary.c_str());
    return "cannot write " + path + ": " + std::strerror(written ? errno : savedErrno);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    // The reason is taken before remove runs, since remove may change errno.
    const std::string reason = std::strerror(errno);
    std::remove(temporary.c_str());
    return "cannot rename " + temporary + " to " + path + ": " + reason;
  }
  return "";
}

}  // namespace

std::string WritePrintedLogo(const std::string& path, std::span<const uint8_t> pcx) {
  const auto dots = RenderLogo(pcx);
  // A render error is returned as the renderer worded it, without the path; nothing has been
  // written yet.
  if (const auto* error = std::get_if<std::string>(&dots)) return *error;
  Result<std::vector<uint8_t>> png = EncodeDotsPng(std::get<DotImage>(dots));
  if (!png.ok()) return "cannot write " + path + ": " + png.error().text;
  return WriteReplacing(path, png.value());
}

}  // namespace lorvane::sim

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The load command's acceptance path over arbitrary bytes in a file named *.pcx (or, by
// the first byte, *.bmp), chosen twice in one run: whatever the bytes, the download image
// must end consistent with what was accepted. JPEG files have their own target.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "imaging/download_image.h"
#include "imaging/load_command.h"
#include "imaging/logo_slots.h"
#include "terminal/front_end.h"

namespace {

struct ScriptedFrontEnd : lorvane::TerminalHost, lorvane::UserQuestions {
  std::string path;
  int asked = 0;
  void ShowProgramText(std::string_view) override {}
  void SetStatusPaneText(int, std::string_view) override {}
  std::optional<std::string> ChooseImageFile(const std::string&) override {
    if (asked++ < 2) return path;
    return std::nullopt;
  }
  void ShowMessage(const lorvane::UserMessage&) override {}
  bool AskYesNo(const lorvane::UserMessage&) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kEndings[] = {".pcx", ".pcx", ".pcx", ".bmp"};
  char path[] = "/tmp/lorvane-fuzz-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 0;
  close(fd);
  ScriptedFrontEnd front;
  front.path = std::string(path) + kEndings[data[0] % 4];
  if (std::FILE* f = std::fopen(front.path.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  static lorvane::DownloadImage image;  // the command replaces it whole on every run
  static const std::vector<uint8_t> zeros(lorvane::kAreaSize, 0);
  const lorvane::LoadResult result = lorvane::LoadImageFiles(image, front, front);
  std::remove(front.path.c_str());
  std::remove(path);

  if (!result.finished || result.accepted + result.refused != 2) std::abort();
  if (image.lastIndex != result.accepted - 1 || image.length % lorvane::kBlockSize != 0)
    std::abort();
  if (image.length > lorvane::kAreaSize || image.modeByte != lorvane::kModeByteLoaded) std::abort();
  if (image.checksum != lorvane::ComputeChecksum(image.area.get(), image.length)) std::abort();
  // Past the packed logos `area` holds nothing.
  if (std::memcmp(image.area.get() + image.length, zeros.data(),
                  lorvane::kAreaSize - image.length) != 0)
    std::abort();
  return 0;
}

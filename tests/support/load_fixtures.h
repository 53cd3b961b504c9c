// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The reference every test of a load compares with: the same files chosen one after another
// in the Load Image file dialog, then Cancel, and everything that load leaves behind.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "config/paper_settings.h"
#include "imaging/download_image.h"
#include "imaging/load_command.h"

namespace lorvane::testing_support {

class RecordingHost;
class ScriptedQuestions;

// What a load leaves that anyone could see.
struct LoadRecord {
  std::string log;
  std::vector<std::string> messages;
  std::string image;  // `area` up to `length`
  std::array<uint8_t, 2> checksum{};
  int32_t lastIndex = -1;
  uint8_t modeByte = 0;
  std::vector<LoadedLogo> logos;
  friend bool operator==(const LoadRecord&, const LoadRecord&) = default;
};

// The record of a load that left `image`, listed to `host`, asked `questions` and ended
// with `result`.
LoadRecord RecordOf(const DownloadImage& image, const RecordingHost& host,
                    const ScriptedQuestions& questions, const LoadResult& result);

// `files` chosen one after another in the dialog, then Cancel.
LoadRecord LoadOneAfterAnother(const std::vector<std::string>& files,
                               const PaperSettings& paper = {});

// The log from the last listing's first line (the dashes before "Index") on; empty when
// there is none.
std::string LastListing(const std::string& log);

}  // namespace lorvane::testing_support

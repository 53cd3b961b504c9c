// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "support/load_fixtures.h"

#include "support/protocol_fakes.h"

namespace lorvane::testing_support {

LoadRecord RecordOf(const DownloadImage& image, const RecordingHost& host,
                    const ScriptedQuestions& questions, const LoadResult& result) {
  // The image area is copied only up to `length`, so bytes past the loaded data never take part in
  // LoadRecord comparisons.
  return {host.Log(),
          questions.Messages(),
          std::string(image.area.get(), image.area.get() + image.length),
          image.checksum,
          image.lastIndex,
          image.modeByte,
          result.logos};
}

LoadRecord LoadOneAfterAnother(const std::vector<std::string>& files, const PaperSettings& paper) {
  DownloadImage image;
  RecordingHost host;
  ScriptedQuestions questions;
  questions.files = files;
  // `questions.files` answers the file dialog in order; `host` keeps the log that RecordOf reads
  // back.
  const LoadResult result = LoadImageFiles(image, host, questions, paper);
  return RecordOf(image, host, questions, result);
}

std::string LastListing(const std::string& log) {
  // rfind finds the last listing, marked by a newline, 62 dashes, a newline and "Index"; the
  // result keeps that leading newline. In a log with two listings, only the second one and what
  // follows it are returned.
  const size_t at = log.rfind("\n" + std::string(62, '-') + "\nIndex");
  return at == std::string::npos ? std::string() : log.substr(at);
}

}  // namespace lorvane::testing_support

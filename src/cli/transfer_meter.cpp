// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "cli/transfer_meter.h"

#include <cinttypes>
#include <cstdio>

namespace lorvane::cli {
namespace {

// "42 s" or "3 min 05 s", rounded up to whole seconds.
std::string Duration(double seconds) {
  // Adding 0.999 before truncating rounds up: 41.2 s shows "42 s", 60.0 shows "1 min 00 s", 125.3
  // shows "2 min 06 s".
  const auto whole = static_cast<uint64_t>(seconds + 0.999);
  char text[48];
  if (whole < 60) {
    std::snprintf(text, sizeof text, "%" PRIu64 " s", whole);
  } else {
    std::snprintf(text, sizeof text, "%" PRIu64 " min %02" PRIu64 " s", whole / 60, whole % 60);
  }
  return text;
}

}  // namespace

std::optional<std::string> TransferMeter::Update(uint64_t sent, uint64_t total,
                                                 Clock::time_point now) {
  // lastDrawn_ starts at the start time, so a transfer that ends within kRedrawEvery of starting
  // never gets a line.
  if (now - lastDrawn_ < kRedrawEvery) return std::nullopt;
  lastDrawn_ = now;
  return ProgressLineText(sent, total,
                          std::chrono::duration_cast<std::chrono::milliseconds>(now - start_));
}

std::string ProgressLineText(uint64_t sent, uint64_t total, std::chrono::milliseconds elapsed) {
  // A total of 0 shows 100%, with no division by zero.
  const uint64_t percent = total > 0 ? sent * 100 / total : 100;
  char text[160];
  int n = std::snprintf(text, sizeof text, "%" PRIu64 " of %" PRIu64 " bytes (%" PRIu64 "%%)", sent,
                        total, percent);
  const double seconds = static_cast<double>(elapsed.count()) / 1000.0;
  // Rate and time left appear only once bytes have moved and time has passed. 12288 of 40960 bytes
  // after 1280 ms is 9600 B/s, "9.6 kB/s", and 28672 / 9600 = 2.99, shown as "3 s left".
  if (sent > 0 && seconds > 0) {
    const double rate = static_cast<double>(sent) / seconds;
    const std::string left = Duration(static_cast<double>(total - sent) / rate);
    // Written after the n characters of the byte count.
    std::snprintf(text + n, sizeof text - size_t(n), ", %.1f kB/s, %s left", rate / 1000.0,
                  left.c_str());
  }
  return text;
}

}  // namespace lorvane::cli

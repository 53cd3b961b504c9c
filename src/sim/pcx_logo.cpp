// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "sim/pcx_logo.h"

#include <algorithm>

namespace lorvane::sim {

namespace {
// Logos start only on multiples of this block size, so a logo's stored span ends at the next
// multiple after its last byte.
constexpr size_t kBlock = 4096;
}  // namespace

LogoCut CutIntoLogos(std::span<const uint8_t> data) {
  LogoCut cut;
  size_t offset = 0;
  while (offset < data.size()) {
    const auto rest = data.subspan(offset);
    // Zero fill after the last logo ends the cut with no problem, so padding up to the end of the
    // data is not read as a broken logo.
    if (std::all_of(rest.begin(), rest.end(), [](uint8_t b) { return b == 0; })) break;
    const auto read = ReadPcx(rest, /*keepRows=*/false);
    if (const auto* error = std::get_if<std::string>(&read)) {
      cut.problem = "no logo at offset " + std::to_string(offset) + ": " + *error;
      break;
    }
    const PcxRead& logo = std::get<PcxRead>(read);
    cut.logos.push_back({offset, logo.fileSize, logo.picture.width, logo.picture.height});
    // The logo's size is rounded up to whole blocks: 5000 bytes gives (5000 + 4095) / 4096 = 2
    // blocks, so the next logo is looked for at 8192.
    offset += (logo.fileSize + kBlock - 1) / kBlock * kBlock;
  }
  return cut;
}

}  // namespace lorvane::sim

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/logo_packer.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "imaging/logo_slots.h"
#include "imaging/pcx_reader.h"
#include "terminal/posted_text.h"

namespace lorvane {

// Zeroing the whole area matters. Add copies only each logo's own bytes, so the tail of its last
// block keeps these zeros, and Finish checksums whole blocks. A length of 0 with lastIndex -1
// stands for no logo.
LogoPacker::LogoPacker(DownloadImage& image, TerminalHost& host, const PaperSettings& paper)
    : image_(image), host_(host), paper_(paper) {
  std::fill_n(image_.area.get(), kAreaSize, 0);
  image_.length = 0;
  image_.lastIndex = -1;
  image_.checksum = {};
}

bool LogoPacker::HasRoomFor(uint64_t size) const {
  // Sizes round up to whole blocks, so a logo one byte over a block takes two.
  return blockTotal_ + UsedBlocks(size) <= kAreaBlocks;
}

void LogoPacker::Post(const std::vector<std::string>& pieces) {
  for (const std::string& piece : pieces) PostTextToView(host_, piece);
}

void LogoPacker::Add(std::string_view name, std::span<const uint8_t> pcx) {
  assert(HasRoomFor(pcx.size()) && count_ < kMaxLogos);
  // The slot's firstBlock is the running total before this logo, so the logos lie back to back on
  // block boundaries.
  const LogoSlot slot{count_, std::string(name), pcx.size(), UsedBlocks(pcx.size()), blockTotal_};
  if (count_ == 0) Post(ListingHead());
  blockTotal_ += slot.usedBlocks;
  Post(ListingLine(slot, WiderThanPaperNote(PcxDotSize(pcx).width, paper_)));
  ++count_;
  sizeTotal_ += slot.size;
  std::memcpy(image_.area.get() + slot.firstBlock * kBlockSize, pcx.data(), pcx.size());
}

void LogoPacker::Finish() {
  // The length counts whole blocks, padding included. With one logo of 144 bytes it is one block,
  // so the checksum also covers that block's zero tail.
  image_.lastIndex = count_ - 1;
  image_.length = blockTotal_ * kBlockSize;
  image_.checksum = ComputeChecksum(image_.area.get(), image_.length);
  Post(ListingTail(sizeTotal_, image_.checksum));
  image_.modeByte = kModeByteLoaded;
}

bool LogosFit(std::span<const LoadedLogo> logos) {
  if (logos.size() > size_t(kMaxLogos)) return false;
  uint64_t blocks = 0;
  for (const LoadedLogo& logo : logos) blocks += UsedBlocks(logo.pcx.size());
  return blocks <= kAreaBlocks;
}

void PackLogos(std::span<const LoadedLogo> logos, DownloadImage& image, TerminalHost& host,
               const PaperSettings& paper) {
  LogoPacker packer(image, host, paper);
  for (const LoadedLogo& logo : logos) packer.Add(logo.name, logo.pcx);
  packer.Finish();
}

}  // namespace lorvane

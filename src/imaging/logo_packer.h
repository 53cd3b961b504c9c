// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Packing logos into the download image: each on a block boundary after the one before,
// listed in the log as it goes in, and the finishing steps (last index, length, checksum,
// the listing's total and checksum lines, mode byte) at the end. The load command packs
// here as it accepts files, and the window's Logos panel packs its kept logos again here
// after each change, so a changed set is listed and packed exactly as a load of the same
// files in the same order would be.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/paper_settings.h"
#include "imaging/download_image.h"
#include "terminal/front_end.h"

namespace lorvane {

// One logo of the download image, kept so the image can be packed again: the chosen file's
// name (without folders) and the PCX file that was packed.
struct LoadedLogo {
  std::string name;
  std::vector<uint8_t> pcx;
  friend bool operator==(const LoadedLogo&, const LoadedLogo&) = default;
};

class LogoPacker {
 public:
  // Starts an empty image: `area` zeroed, and until Finish the image describes nothing, so
  // it never disagrees with `area`. Logos wider than `paper` are marked in the listing.
  LogoPacker(DownloadImage& image, TerminalHost& host, const PaperSettings& paper);

  int count() const { return count_; }
  uint64_t blocksUsed() const { return blockTotal_; }
  // True when a logo of `size` bytes still fits in `area` after the ones packed so far.
  bool HasRoomFor(uint64_t size) const;

  // Packs `pcx` after the others and lists it (after the head lines, for the first one).
  // Needs HasRoomFor(pcx.size()) and fewer than 60 logos packed.
  void Add(std::string_view name, std::span<const uint8_t> pcx);

  // The finishing steps; the image then holds what was added.
  void Finish();

 private:
  void Post(const std::vector<std::string>& pieces);

  DownloadImage& image_;
  TerminalHost& host_;
  PaperSettings paper_;
  int count_ = 0;
  uint64_t blockTotal_ = 0;
  uint64_t sizeTotal_ = 0;
};

// Whether `logos` fit one image: 60 at most, their blocks within the area.
bool LogosFit(std::span<const LoadedLogo> logos);

// Packs `logos` in order, listing them with the total and the checksum, exactly as a load of
// the same files would. The logos must fit (LogosFit), as they did when they were loaded.
void PackLogos(std::span<const LoadedLogo> logos, DownloadImage& image, TerminalHost& host,
               const PaperSettings& paper);

}  // namespace lorvane

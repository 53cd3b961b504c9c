// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// One chosen file to one logo: a one-bit PCX file is taken byte for byte; a BMP, JPEG or
// PNG file is decoded, fitted to the paper when asked, and converted into a PCX logo. The
// load command and `lorvane-cli convert` and `preview` all go through here, so a file gives
// the same logo every way.
//
// This is also the one place where image files are opened: only a regular file is read
// (a FIFO, a device or a folder is refused without waiting on it), its size comes from the
// open file, and every reader works from that one opened file, within that size.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/image_error.h"

namespace lorvane {

enum class ImageFileType { Pcx, Bmp, Jpeg, Png };

// The type that the end of the name gives, ignoring case: "pcx", "bmp", "jpg", "jpeg" or
// "png" (no dot needed). Nothing for any other name.
std::optional<ImageFileType> ImageFileTypeOf(std::string_view path);

// Makes the logo of the file at `path` in `staging` and returns its size in bytes. A picture
// wider than `fitWidth` dots (0: none) is scaled down to it first (picture_fit.h); a PCX
// file is never scaled. Errors: Kind::NotFound when the file cannot be opened; otherwise
// the file is refused: not a regular file ("not a regular file"), an unknown name ending, a
// PCX file of other than one bit per pixel ("\r\nNot supported %dbits image file\r\n"), one
// larger than `staging` or that cannot be read whole, every refusal of the bitmap reader,
// the JPEG and PNG decoders, the fit and the converter, and memory running out ("not enough
// memory to load it"). `staging` may have been written to either way. Warnings about a
// damaged file that still gave a logo go to `warnings` when given (the caller shows them
// with the file's name).
Result<size_t> MakeLogoFromFile(const std::string& path, std::span<uint8_t> staging,
                                uint32_t fitWidth = 0,
                                std::vector<std::string>* warnings = nullptr);

// The fewest blocks the logo of a width x height picture can take, made at `fitWidth` (0:
// at its own size), whatever its pixels: known from a header, before any pixel is decoded.
uint64_t LeastLogoBlocks(uint64_t width, uint64_t height, uint32_t fitWidth);

// A chosen file made into its logo for the load command: the logo or why it was refused, the
// decoder's warnings about a damaged file that still gave one, and what the picture's header
// alone said of the logo's size.
struct FileLogo {
  Result<std::vector<uint8_t>> pcx = std::vector<uint8_t>{};
  std::vector<std::string> warnings;
  // The blocks the logo takes at least, by its picture's header; 0 when that was not known
  // (a PCX file, whose exact size the load goes by, or a header the readers refuse).
  uint64_t leastBlocks = 0;
};

// The logo of `path` as MakeLogoFromFile makes it, for a load with `roomBlocks` blocks left:
// a BMP, JPEG or PNG picture whose header shows that its logo needs more than that is
// refused there, before its pixels are decoded (its leastBlocks says so; the load words the
// message). Safe to call on several threads at once, each with its own `staging`.
FileLogo MakeFileLogo(const std::string& path, std::span<uint8_t> staging, uint32_t fitWidth,
                      uint64_t roomBlocks);

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The size a JPEG or PNG file declares for its picture, read from its first bytes without
// decoding anything: the width and height of the JPEG frame header, or of the PNG image
// header. The load asks this before it decodes a picture, to refuse at once a logo that
// cannot fit in the room left. It checks nothing else: a file it reads a size from may still
// be refused by its decoder, and one it cannot read a size from is simply decoded.

#include <cstdint>
#include <optional>

#include "files/input_file.h"

namespace lorvane {

struct PictureSize {
  uint64_t width = 0;
  uint64_t height = 0;
};

// Nothing when the file does not start as that format does, or declares no size (a JPEG
// frame whose height a later marker gives).
std::optional<PictureSize> DeclaredJpegSize(const ByteSource& file);
std::optional<PictureSize> DeclaredPngSize(const ByteSource& file);

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// A logo's dots as a PNG file: one-bit grey, 0 a black dot and 1 white paper. The emulated
// printer's printed logos and the command line's preview are both written here, so the two
// files of the same logo are the same bytes. The file is made in memory; the caller writes
// it where it wants it.

#include <cstdint>
#include <vector>

#include "imaging/dot_image.h"
#include "imaging/image_error.h"

namespace lorvane {

// The PNG file of `dots`. Refuses (with libpng's reason) only what libpng cannot write: no
// dots at all, or no memory.
Result<std::vector<uint8_t>> EncodeDotsPng(const DotImage& dots);

}  // namespace lorvane

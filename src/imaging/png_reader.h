// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The PNG reader: decodes a PNG file with libpng into the form of a 24-bit bitmap, so the
// logo converter takes it like any other picture. Every colour type and bit depth is read,
// palettes and interlaced files included; 16-bit samples are scaled to 8 bits, grey ones
// become equal blue, green and red. Transparency is laid on white paper: alpha 0 gives
// white, alpha 255 the colour, anything between the weighted mix, rounded. Gamma, colour
// profiles and the other ancillary chunks are not applied: samples are taken as they are,
// as a bitmap's are, so a PNG of the same pixels as a 24-bit bitmap gives the same logo.

#include <cstdint>

#include "files/input_file.h"
#include "imaging/decoded_picture.h"
#include "imaging/image_error.h"

namespace lorvane {

// Decodes the PNG file read through `file` from its start. Refuses a file that is not a PNG
// file, that libpng finds broken or truncated (the reason carries libpng's own words), a
// picture with a side over 65536 (as the converter does), and a picture too large for the
// decoders' limit ("Out of memory!", caption "Image Size Error!"; on one line, "the picture
// is too large" with its sizes), both from its header before libpng reads on. Compressed
// data that goes on past the last row is read no further than a little way: the rest of the
// file is only checked to end as a PNG file does.
Result<DecodedPicture> DecodePng(const ByteSource& file);

// One sample of a colour laid on white paper with `alpha` (0 transparent … 255 opaque).
inline constexpr uint8_t OnWhitePaper(uint8_t sample, uint8_t alpha) {
  return uint8_t((sample * alpha + 255 * (255 - alpha) + 127) / 255);
}

}  // namespace lorvane

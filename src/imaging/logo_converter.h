// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The logo converter: turns a decoded picture (a DibHeader and its bottom-up pixel rows,
// from the bitmap reader or the JPEG decoder) into a one-bit PCX logo of the same width
// and height. Pictures of 4, 8, 16 and 24 bits are dithered by ErrorDiffusion from the grey levels
// of their pixels (a colour table's entries made grey once) straight into the raster, with
// the dots that expanding them to blue-green-red rows would give; one-bit pictures are
// copied. Nothing is scaled, cropped or moved.
//
// The raster: row 0 is the top of the picture, PcxRowStride(width) bytes a row, leftmost
// pixel in the most significant bit, 1 = white (paper), 0 = black (printed).

#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/dib_header.h"
#include "imaging/image_error.h"

namespace lorvane {

// Refuses, by its header alone, a picture that no logo can be made of: a depth other than
// 1, 4, 8, 16 and 24 ("\r\nNot supported %dbits image file\r\n"), no pixels, a side over
// 65536, or a one-bit raster larger than the 4,456,448 bytes a logo may take. Readers ask
// this before they take a buffer for the pixels.
Result<Done> CheckLogoPicture(const DibHeader& header);

// Refuses a picture with a side over 65536, which no logo can have, however it is fitted:
// "the picture is W x H pixels; a logo is at most 65536 on either side".
Result<Done> CheckPictureSides(int64_t width, int64_t height);

// Writes the whole PCX file into `out` and returns its size (128 bytes or more).
// Refuses, writing nothing useful, every picture that CheckLogoPicture refuses, `pixels`
// shorter than its rows, and a PCX file larger than the 4,456,448 bytes a logo may take (or
// than `out`).
Result<size_t> ConvertToLogo(const DibHeader& header, std::span<const uint8_t> pixels,
                             std::span<uint8_t> out);

}  // namespace lorvane

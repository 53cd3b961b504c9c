// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The JPEG decoder: decodes a JPEG file with libjpeg into the form of a 24-bit bitmap, so
// the logo converter takes it like any other picture. Colour pictures go through libjpeg's
// two-pass quantiser (128 colours, Floyd–Steinberg); greyscale pictures stay grey.
//
// Two ways to make it cheaper, both giving the same colours: rows of colour-map indices
// (an 8-bit picture with the map as its colour table) in place of blue-green-red rows, which
// the converter dithers without expanding; and, for a picture to be fitted to the paper,
// libjpeg's own reduction while decoding (M/8 of the size, M = 1 … 8) to the smallest size
// still at least as wide as the paper, so the fit step has far fewer pixels to average.

#include <cstdint>
#include <string>
#include <vector>

#include "files/input_file.h"
#include "imaging/decoded_picture.h"
#include "imaging/image_error.h"

namespace lorvane {

// The decoded picture's rows may take at most this many bytes: the limit of every decoder.
inline constexpr uint64_t kJpegPixelLimit = kDecodedPixelLimit;
// A progressive file of more scans than this is refused before it is decoded: a few bytes a
// scan make a small file that takes minutes. Real pictures use about ten.
inline constexpr int kJpegScanLimit = 500;

// The eighths of its size at which a picture `width` pixels wide is decoded when it is to
// be fitted to paper `dots` wide: the smallest M whose decoded width, width × M / 8 rounded
// up as libjpeg rounds it, is still at least `dots`; 8 (full size) when the picture is not
// wider than the paper or there is none.
int JpegScaleEighths(uint64_t width, uint32_t dots);

struct JpegDecoding {
  // Paper the picture is to be fitted to (0: none): a wider picture is decoded reduced to
  // JpegScaleEighths(width, fitDots) eighths. The size limit still holds the full size.
  uint32_t fitDots = 0;
  // Rows of one byte a pixel: libjpeg's colour-map indices, with the map as colour table
  // (a grey picture: its levels, with a grey ramp), instead of blue-green-red rows.
  bool indexed = false;
};

// Decodes the file, read through `file` from its start. Refuses a file that libjpeg cannot
// decode (the reason carries libjpeg's own message), a picture too large for the limit
// above ("Out of memory!", caption "Image Size Error!"), checked before any pixel is
// decoded, and a file of more than kJpegScanLimit scans. Warnings do not stop decoding.
Result<DecodedPicture> DecodeJpeg(const ByteSource& file, const JpegDecoding& how = {});

// The picture of the file as a logo is made of it: indexed, and when it is wider than
// `fitDots` (0: no paper), decoded reduced and fitted to exactly `fitDots` wide, its height
// in proportion to the full picture's (FittedHeight), by the fit step's filter. Refuses what
// DecodeJpeg and the fit step refuse.
Result<DecodedPicture> DecodeJpegForLogo(const ByteSource& file, uint32_t fitDots);

// The same for the file at `path` (a regular file, opened without blocking); a file that
// cannot be opened is refused with the system's reason.
Result<DecodedPicture> DecodeJpegFile(const std::string& path);

}  // namespace lorvane

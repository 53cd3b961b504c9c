#pragma once
// The JPEG decoder: decodes a JPEG file with libjpeg into the form of a 24-bit bitmap, so
// the logo converter takes it like any other picture. Colour pictures go through libjpeg's
// two-pass quantiser (128 colours, Floyd–Steinberg); greyscale pictures stay grey.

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

// Decodes the file, read through `file` from its start. Refuses a file that libjpeg cannot
// decode (the reason carries libjpeg's own message), a picture too large for the limit
// above ("Out of memory!", caption "Image Size Error!"), checked before any pixel is
// decoded, and a file of more than kJpegScanLimit scans. Warnings do not stop decoding.
Result<DecodedPicture> DecodeJpeg(const ByteSource& file);

// The same for the file at `path` (a regular file, opened without blocking); a file that
// cannot be opened is refused with the system's reason.
Result<DecodedPicture> DecodeJpegFile(const std::string& path);

}  // namespace lorvane

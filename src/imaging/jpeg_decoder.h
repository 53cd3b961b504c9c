#pragma once
// The JPEG decoder: decodes a JPEG file with libjpeg into the form of a 24-bit bitmap, so
// the logo converter takes it like any other picture. Colour pictures go through libjpeg's
// two-pass quantiser (128 colours, Floyd–Steinberg); greyscale pictures stay grey.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "imaging/decoded_picture.h"
#include "imaging/image_error.h"

namespace lorvane {

// The decoded picture's rows may take at most this many bytes: the limit of every decoder.
inline constexpr uint64_t kJpegPixelLimit = kDecodedPixelLimit;

// Decodes the file at `path`. Refuses a file that cannot be opened or that libjpeg cannot
// decode (the reason carries libjpeg's own message), and a picture too large for the
// limit above ("Out of memory!", caption "Image Size Error!"), checked before any pixel is
// decoded. Warnings (a truncated file, for one) do not stop decoding and print nothing.
Result<DecodedPicture> DecodeJpegFile(const std::string& path);

// The same from an open stream, read from its current position; the caller closes it.
Result<DecodedPicture> DecodeJpegStream(std::FILE* file);

}  // namespace lorvane

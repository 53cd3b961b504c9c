// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// A picture decoded into the form of a 24-bit bitmap, as the JPEG and PNG readers and the
// fit step hand it to the logo converter, and the size limit both readers apply before they
// decode a single pixel.

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/dib_header.h"
#include "imaging/image_error.h"

namespace lorvane {

struct DecodedPicture {
  // Width, height and 24 bits per pixel, every other field 0; or, from a decoder asked for
  // indices, 8 bits per pixel and the colour table.
  DibHeader header;
  std::vector<uint8_t> pixels;  // bottom-up rows, each padded to 4 bytes
  // The decoding library's warnings about a damaged file that still decoded ("Premature end
  // of JPEG file"), as its default handling reports them: the first one. Nothing is printed
  // here.
  std::vector<std::string> warnings;
};

// A decoded picture's rows may take at most this many bytes (with a little slack for the
// last row): 3000 × 1864 pixels fit, 3000 × 1865 do not.
inline constexpr uint64_t kDecodedPixelLimit = 16777215;

// True when the 24-bit rows of a width × height picture (both at least 1) fit the limit:
// (height - 1) rows of stride plus one pixel past the last row's pixels.
bool DecodedPictureFits(uint64_t width, uint64_t height);

// The refusal of a width × height picture that does not fit: "Out of memory!", caption
// "Image Size Error!", with the sizes in its one-line form.
ImageError DecodedPictureTooLarge(const char* format, uint64_t width, uint64_t height);

// How a decoder's adapter function (the one frame that holds its library's recovery point)
// ended.
enum class DecodeStatus { Decoded, Failed, TooLarge, NoMemory };

// What a decoder's adapter function found besides its status: the library's words on a
// failure, and the picture's size once the header was read.
struct DecodeReport {
  DecodeStatus status;
  const char* reason;
  uint64_t width, height;
};

// The picture, or the refusal that the report stands for; a failure gives "cannot decode it
// as a FORMAT file (REASON)", with the library's own words as the reason.
Result<DecodedPicture> DecodeOutcome(const DecodeReport& report, DecodedPicture&& picture,
                                     const char* format);

// `count` zeroed bytes in `bytes`, or null when there is no memory for them. For the adapter
// frames, through which no exception may pass.
uint8_t* AllocateZeroed(std::vector<uint8_t>& bytes, uint64_t count) noexcept;

}  // namespace lorvane

#pragma once
// A picture decoded into the form of a 24-bit bitmap, as the JPEG and PNG readers and the
// fit step hand it to the logo converter, and the size limit both readers apply before they
// decode a single pixel.

#include <cstdint>
#include <vector>

#include "imaging/dib_header.h"
#include "imaging/image_error.h"

namespace lorvane {

struct DecodedPicture {
  DibHeader header;             // width, height, 24 bits per pixel; every other field 0
  std::vector<uint8_t> pixels;  // bottom-up blue-green-red rows, each padded to 4 bytes
};

// A decoded picture's rows may take at most this many bytes (with a little slack for the
// last row): 3000 × 1864 pixels fit, 3000 × 1865 do not.
inline constexpr uint64_t kDecodedPixelLimit = 16777215;

// True when the 24-bit rows of a width × height picture (both at least 1) fit the limit:
// (height - 1) rows of stride plus one pixel past the last row's pixels.
bool DecodedPictureFits(uint64_t width, uint64_t height);

// The refusal of a picture that does not fit: "Out of memory!", caption "Image Size Error!".
ImageError DecodedPictureTooLarge();

// How a decoder's adapter function (the one frame that holds its library's recovery point)
// ended.
enum class DecodeStatus { Decoded, Failed, TooLarge, NoMemory };

// The picture, or the refusal that `status` stands for; a failure gives "cannot decode it as
// a FORMAT file (REASON)", with the library's own words as the reason.
Result<DecodedPicture> DecodeOutcome(DecodeStatus status, DecodedPicture&& picture,
                                     const char* format, const char* reason);

// `count` zeroed bytes in `bytes`, or null when there is no memory for them. For the adapter
// frames, through which no exception may pass.
uint8_t* AllocateZeroed(std::vector<uint8_t>& bytes, uint64_t count) noexcept;

}  // namespace lorvane

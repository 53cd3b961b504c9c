// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/decoded_picture.h"

#include <new>
#include <utility>

namespace lorvane {

namespace {
// The rows are compared with the buffer less a little slack.
constexpr uint64_t kSizeTestLimit = 16777200;
}  // namespace

bool DecodedPictureFits(uint64_t width, uint64_t height) {
  const uint64_t stride = DibRowStride(int64_t(width), 24);
  // Both sides must be at least 1. Example: width 3000 gives a stride of 9000; 1864 rows need 1863
  // × 9000 + 9003 = 16776003 bytes and fit, while 1865 rows need 16785003 and do not.
  return (height - 1) * stride + 3 * (width + 1) <= kSizeTestLimit;
}

ImageError DecodedPictureTooLarge(const char* format, uint64_t width, uint64_t height) {
  // The detail names kDecodedPixelLimit as the byte count, while the test above compares against
  // kSizeTestLimit.
  return ImageError::Message(
      "Out of memory!", "Image Size Error!", true,
      FormatText("a %llu x %llu picture does not fit the %llu bytes a decoded %s file may take",
                 static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
                 static_cast<unsigned long long>(kDecodedPixelLimit), format));
}

Result<DecodedPicture> DecodeOutcome(const DecodeReport& report, DecodedPicture&& picture,
                                     const char* format) {
  switch (report.status) {
    case DecodeStatus::Decoded:
      return std::move(picture);
    case DecodeStatus::TooLarge:
      return DecodedPictureTooLarge(format, report.width, report.height);
    case DecodeStatus::NoMemory:
      return ImageError::Reason("not enough memory to decode it");
    case DecodeStatus::Failed:
      // Failed leaves the switch so that the code below also handles any status value outside the
      // four enumerators.
      break;
  }
  return ImageError::Reason(
      FormatText("cannot decode it as a %s file (%s)", format, report.reason));
}

uint8_t* AllocateZeroed(std::vector<uint8_t>& bytes, uint64_t count) noexcept {
  try {
    // assign replaces whatever the vector held and zeroes every byte; only bad_alloc is caught, so
    // the function stays noexcept for the adapter frames.
    bytes.assign(count, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // With count 0, data() of an empty vector may be null, so a null result does not by itself mean
  // there was no memory.
  return bytes.data();
}

}  // namespace lorvane

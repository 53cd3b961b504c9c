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
  return (height - 1) * stride + 3 * (width + 1) <= kSizeTestLimit;
}

ImageError DecodedPictureTooLarge() {
  return ImageError::Message("Out of memory!", "Image Size Error!", true);
}

Result<DecodedPicture> DecodeOutcome(DecodeStatus status, DecodedPicture&& picture,
                                     const char* format, const char* reason) {
  switch (status) {
    case DecodeStatus::Decoded:
      return std::move(picture);
    case DecodeStatus::TooLarge:
      return DecodedPictureTooLarge();
    case DecodeStatus::NoMemory:
      return ImageError::Reason("not enough memory to decode it");
    case DecodeStatus::Failed:
      break;
  }
  return ImageError::Reason(FormatText("cannot decode it as a %s file (%s)", format, reason));
}

uint8_t* AllocateZeroed(std::vector<uint8_t>& bytes, uint64_t count) noexcept {
  try {
    bytes.assign(count, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return bytes.data();
}

}  // namespace lorvane

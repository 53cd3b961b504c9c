#include "imaging/decoded_picture.h"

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

}  // namespace lorvane

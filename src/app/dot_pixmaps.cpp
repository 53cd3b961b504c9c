// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/dot_pixmaps.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lorvane::app {

// Copies the dots into a 1-bit image row by row rather than in one block, because the image's own
// rows can be longer than bytesPerRow.
QImage DotsImage(const DotImage& dots) {
  QImage image(int(dots.width), int(dots.height), QImage::Format_Mono);
  // Bit 1 is white paper and 0 a black dot, as in the dots themselves.
  image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (uint32_t y = 0; y < dots.height; ++y)
    std::memcpy(image.scanLine(int(y)), dots.rows.data() + size_t(y) * dots.bytesPerRow,
                dots.bytesPerRow);
  return image;
}

QPixmap DotsThumbnail(const DotImage& dots, QSize box) {
  const QImage grey = DotsImage(dots).convertToFormat(QImage::Format_Grayscale8);
  // A thumbnail is only ever shrunk: one that fits is shown at its own size. Converting to grey
  // first lets smooth scaling blend the dots into greys.
  if (grey.width() <= box.width() && grey.height() <= box.height()) return QPixmap::fromImage(grey);
  return QPixmap::fromImage(grey.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The smallest whole factor that fits both sides, rounding up: 1000 by 300 dots in a 200 by 200
// box gives 5 and 2, so 5. An empty box gives 0; a side of 0 gives 1.
int WholeReduction(uint32_t width, uint32_t height, QSize box) {
  if (box.width() <= 0 || box.height() <= 0) return 0;
  const auto over = [](uint32_t side, int room) { return int((side + uint32_t(room) - 1) / room); };
  return std::max({1, over(width, box.width()), over(height, box.height())});
}

QImage DotsReduced(const DotImage& dots, QSize box) {
  const int factor = WholeReduction(dots.width, dots.height, box);
  if (factor == 0 || dots.width == 0 || dots.height == 0) return {};
  if (factor == 1) return DotsImage(dots);
  const int k = factor;
  const int width = int((dots.width + uint32_t(k) - 1) / uint32_t(k));
  const int height = int((dots.height + uint32_t(k) - 1) / uint32_t(k));
  QImage out(width, height, QImage::Format_Mono);
  out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  // Colour index 1 is white, so the image starts as blank paper.
  out.fill(1);
  // Each pixel's share of black dots, plus the error its neighbours handed on to it:
  //        .   X  7/16
  //     3/16 5/16 1/16
  std::vector<float> here(size_t(width) + 2, 0.f), below(size_t(width) + 2, 0.f);
  std::vector<uint32_t> black(static_cast<size_t>(width));
  for (int y = 0; y < height; ++y) {
    std::fill(black.begin(), black.end(), 0u);
    // Each output row sums the black dots of k source rows; the last band may be shorter, so
    // bottom is clipped to the height.
    const uint32_t top = uint32_t(y * k), bottom = std::min(dots.height, top + uint32_t(k));
    for (uint32_t row = top; row < bottom; ++row) {
      const uint8_t* bits = dots.rows.data() + size_t(row) * dots.bytesPerRow;
      for (uint32_t byte = 0; byte < dots.bytesPerRow; ++byte) {
        if (bits[byte] == 0xFF) continue;  // eight white dots
        for (uint32_t bit = 0; bit < 8; ++bit) {
          const uint32_t x = byte * 8 + bit;
          // Bits run from the high bit down, as in the image format; padding bits past the width
          // are not counted.
          if (x < dots.width && !(bits[byte] & (0x80 >> bit))) ++black[x / uint32_t(k)];
        }
      }
    }
    // here now holds the error carried into this row, offset by one so that neighbours at x - 1
    // and x + 1 stay in range.
    std::swap(here, below);
    std::fill(below.begin(), below.end(), 0.f);
    uchar* line = out.scanLine(y);
    for (int x = 0; x < width; ++x) {
      const uint32_t left = uint32_t(x * k), right = std::min(dots.width, left + uint32_t(k));
      // Dividing by the block's real area keeps edge blocks fair: 10 dots wide at k 4 gives three
      // pixels, and the last one covers only dots 8 and 9.
      const float share = float(black[size_t(x)]) / float((right - left) * (bottom - top));
      const float wanted = share + here[size_t(x) + 1];
      const float shown = wanted >= 0.5f ? 1.f : 0.f;
      // A block at least half black, counting the carried error, becomes black by clearing its
      // bit, which selects colour index 0.
      if (shown > 0.f) line[x / 8] &= uchar(~(0x80 >> (x % 8)));  // a black pixel
      const float error = wanted - shown;
      here[size_t(x) + 2] += error * 7 / 16;
      below[size_t(x)] += error * 3 / 16;
      below[size_t(x) + 1] += error * 5 / 16;
      below[size_t(x) + 2] += error * 1 / 16;
    }
  }
  return out;
}

}  // namespace lorvane::app

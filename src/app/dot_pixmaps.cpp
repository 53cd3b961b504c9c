#include "app/dot_pixmaps.h"

#include <cstring>

namespace lorvane::app {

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
  if (grey.width() <= box.width() && grey.height() <= box.height()) return QPixmap::fromImage(grey);
  return QPixmap::fromImage(grey.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace lorvane::app

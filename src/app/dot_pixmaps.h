#pragma once
// The window's pictures of a logo's dots. The core renders the dots (imaging/dot_image.h);
// these only turn them into Qt images: black dots on white paper, one pixel a dot, and
// thumbnails scaled smoothly to fit a box, so a thin line of dots shows grey instead of
// vanishing.

#include <QImage>
#include <QPixmap>
#include <QSize>

#include "imaging/dot_image.h"

namespace lorvane::app {

// One pixel a dot, black on white.
QImage DotsImage(const DotImage& dots);

// The dots fitted into `box` with their proportions kept; never enlarged.
QPixmap DotsThumbnail(const DotImage& dots, QSize box);

}  // namespace lorvane::app

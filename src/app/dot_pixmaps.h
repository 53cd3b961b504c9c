// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The window's pictures of a logo's dots. The core renders the dots (imaging/dot_image.h);
// these only turn them into Qt images: black dots on white paper, one pixel a dot; the
// panel's thumbnails, reduced by whole factors and still made of black and white dots; and
// a picture scaled smoothly to any size, for an icon.

#include <QImage>
#include <QPixmap>
#include <QSize>

#include "imaging/dot_image.h"

namespace lorvane::app {

// One pixel a dot, black on white.
QImage DotsImage(const DotImage& dots);

// The dots fitted into `box` with their proportions kept and scaled smoothly, so a thin line
// of dots shows grey instead of vanishing; never enlarged.
QPixmap DotsThumbnail(const DotImage& dots, QSize box);

// The smallest whole factor by which a logo of `width` x `height` dots fits into `box`: 1
// when it fits as it is.
int WholeReduction(uint32_t width, uint32_t height, QSize box);

// The dots fitted into `box` by the whole factor above, black on white: one pixel a dot when
// they fit as they are; otherwise each pixel stands for a square of factor x factor dots
// and the share of black dots in each square is laid out again as black and white pixels
// (error diffusion), so a thumbnail keeps the tone of what is printed and shows dots, never
// grey. An empty image for an empty box.
QImage DotsReduced(const DotImage& dots, QSize box);

}  // namespace lorvane::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/dither.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace lorvane {

namespace {
constexpr int32_t kWorstDistanceSum = 16581376;  // larger than any sum of three distances

bool IsPureBlackOrWhite(const uint8_t* p) {
  return (p[0] == 0 && p[1] == 0 && p[2] == 0) || (p[0] == 255 && p[1] == 255 && p[2] == 255);
}

// Writes the dots that `white(x)` gives for pixels 0 … width - 1 as raster bits, eight to
// a byte, leftmost in the most significant bit; the last byte's unused bits are 0.
template <typename White>
void PackBits(int width, uint8_t* bits, White white) {
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    unsigned byte = 0;
    for (int i = 0; i < 8; ++i) byte = byte << 1 | white(x + i);
    bits[x >> 3] = uint8_t(byte);
  }
  if (x == width) return;
  unsigned byte = 0;
  for (int i = x; i < width; ++i) byte = byte << 1 | white(i);
  bits[x >> 3] = uint8_t(byte << (8 - (width - x)));
}
}  // namespace

ErrorDiffusion::ErrorDiffusion() {
  BuildGammaTable();
  for (int k = 0; k < 2; ++k) {
    const int component[3] = {kPalette[k].red, kPalette[k].green, kPalette[k].blue};
    for (int v = 0; v < 256; ++v)
      for (int c = 0; c < 3; ++c) distance_[k][v][c] = (v - component[c]) * (v - component[c]);
  }
  for (int v = 0; v < 256; ++v) {
    nearest_[v] = uint8_t(NearestEntry(v));
    nearestLevel_[v] = kPalette[nearest_[v]].red;
  }
  for (int sum = kLowestSum; sum <= kHighestSum; ++sum) {
    const int v = std::clamp(sum, 0, 255);
    const int32_t e = v - nearestLevel_[v];
    const int32_t kept = e - (e >> 2);
    steps_[size_t(sum - kLowestSum)] = {int8_t(kept >> 1), int8_t(kept >> 2),
                                        uint8_t(nearestLevel_[v] != 0), 0};
  }
}

bool ErrorDiffusion::Init(double gamma, int width) {
  rowA_.clear();
  rowB_.clear();
  hasRows_ = false;
  if (width < 0) return false;
  rowA_.assign(size_t(width) + 1, 0);
  rowB_.assign(size_t(width) + 1, 0);
  hasRows_ = true;
  width_ = width;
  cur_ = &rowA_;
  next_ = &rowB_;
  cleared_ = false;
  ClearErrors();
  if (gamma != gamma_) {
    gamma_ = gamma;
    BuildGammaTable();
  }
  return true;
}

void ErrorDiffusion::ClearErrors() {
  if (cleared_ || !hasRows_) return;
  std::fill(rowA_.begin(), rowA_.end(), 0);
  std::fill(rowB_.begin(), rowB_.end(), 0);
  cur_ = &rowA_;
  next_ = &rowB_;
  cleared_ = true;
}

// Entry i is 255 × (i/255)^gamma rounded; with gamma 0.5 that is √(255 i) rounded.
void ErrorDiffusion::BuildGammaTable() {
  gammaTable_[0] = 0;
  gammaTable_[255] = 255;
  for (int i = 1; i < 255; ++i) {
    const double level = 255.0 * std::pow(i / 255.0, gamma_) + 0.5;
    gammaTable_[i] = std::min(static_cast<int32_t>(level), 255);
  }
  for (int i = 0; i < 256; ++i) {
    redTerm_[i] = 0.299 * gammaTable_[i];
    greenTerm_[i] = 0.587 * gammaTable_[i];
    blueTerm_[i] = 0.114 * gammaTable_[i];
  }
}

// Luma of the gamma-corrected pixel, summed red + green first, then blue, and truncated:
// for three levels of 128 the sum falls just below 128 and the result is 127.
int ErrorDiffusion::GreyLevel(const uint8_t* bgr) const {
  const double redGreen = redTerm_[bgr[2]] + greenTerm_[bgr[1]];
  const double grey = redGreen + blueTerm_[bgr[0]];
  return static_cast<int>(grey);
}

// The palette entry nearest to the grey `level` in all three channels; a tie keeps the
// earlier entry, so 128 and above give white and 127 and below black.
int ErrorDiffusion::NearestEntry(int level) const {
  int best = 0;
  int32_t bestSum = kWorstDistanceSum;
  for (int k = 0; k < 2; ++k) {
    const auto& d = distance_[k][level];
    const int32_t sum = d[0] + d[1] + d[2];
    if (sum < bestSum) {
      bestSum = sum;
      best = k;
    }
  }
  return best;
}

// Error diffusion. Of a pixel's error e, e' = e - e/4 is passed on:
//
//              [ x ]  e'/2
//      e'/4    e'/4
//
// half to the right neighbour (the carry), a quarter to each of the pixels below-left and
// below; the remaining quarter of e is dropped. The shifts are arithmetic, so a negative
// error rounds down (-1 >> 2 is -1), exactly as the division's floor.
void ErrorDiffusion::DitherRow(std::span<uint8_t> row) {
  if (!hasRows_) return;
  const int width = std::min<int64_t>(width_, int64_t(row.size() / 3));
  uint8_t* px = row.data();
  bool plain = true;
  for (int x = 0; x < width && plain; ++x) plain = IsPureBlackOrWhite(px + 3 * x);
  if (plain) {  // a row of pure black and white is never altered; pending errors go
    ClearErrors();
    return;
  }
  std::swap(cur_, next_);
  cleared_ = false;
  int32_t* cur = cur_->data() + 1;
  int32_t* next = next_->data() + 1;
  int32_t carry = 0;
  for (int x = 0; x < width; ++x) {
    uint8_t* p = px + 3 * x;
    if (cur[x] == 0 && carry == 0 && IsPureBlackOrWhite(p)) {
      next[x] = 0;
      continue;
    }
    const int v = std::clamp(GreyLevel(p) + cur[x] + carry, 0, 255);
    const PaletteEntry& entry = kPalette[nearest_[v]];
    p[0] = entry.blue;
    p[1] = entry.green;
    p[2] = entry.red;
    const int32_t e = v - nearestLevel_[v];
    const int32_t kept = e - (e >> 2);
    carry = kept >> 1;
    if (x > 0) next[x - 1] += kept >> 2;
    next[x] = kept >> 2;
  }
}

bool ErrorDiffusion::GreyOfBgr(const uint8_t* bgr, int width, uint8_t* grey) const {
  bool plain = true;
  for (int x = 0; x < width; ++x) {
    const uint8_t* p = bgr + 3 * x;
    grey[x] = uint8_t(GreyLevel(p));  // at most 255: the three terms of white sum to 255
    plain &= IsPureBlackOrWhite(p);
  }
  return plain;
}

// DitherRow's loop on grey levels, with shortcuts that change no dot:
// - A pure pixel that no error reaches needs no test of its own: its level is 0 or 255,
//   the nearest entry is its own colour, and the error it leaves is 0, as skipping it does.
// - Everything that follows from a pixel's sum (level plus errors: its dot and the shares
//   of its error) is looked up in steps_, made once from the same rules, clamping included.
// - What a pixel passes to the pixel below it is complete once its right neighbour has
//   added its quarter, so next[x - 1] is written once, from two quarters kept in registers;
//   the first pixel's quarter for below-left falls into the slot before the row.
void ErrorDiffusion::DitherGreyRow(std::span<const uint8_t> grey, bool plain, uint8_t* bits) {
  assert(hasRows_);
  if (!hasRows_) return;
  const int width = std::min<int64_t>(width_, int64_t(grey.size()));
  const uint8_t* level = grey.data();
  const Step* step = steps_.data() - kLowestSum;
  if (plain) {  // taken as it is; pending errors go
    ClearErrors();
    PackBits(width, bits, [&](int x) { return step[level[x]].white; });
    return;
  }
  std::swap(cur_, next_);
  cleared_ = false;
  const int32_t* cur = cur_->data() + 1;
  int32_t* next = next_->data() + 1;
  int32_t carry = 0;
  int32_t quarterBefore = 0;  // the left neighbour's share for the pixel below it
  PackBits(width, bits, [&](int x) {
    const int sum = level[x] + cur[x] + carry;
    assert(sum >= kLowestSum && sum <= kHighestSum);
    const Step& s = step[sum];
    carry = s.carry;
    next[x - 1] = quarterBefore + s.quarter;
    quarterBefore = s.quarter;
    return s.white;
  });
  next[width - 1] = quarterBefore;
}

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// ErrorDiffusion: reduces rows of blue-green-red pixels to pure black and white by error
// diffusion, after a fixed gamma correction that lightens dark and middle tones.
// Rows are fed top to bottom, each left to right; the ditherer keeps the error that one
// row passes down to the next.
//
// Two ways in, the same diffusion: DitherRow takes and gives back blue-green-red pixels;
// DitherGreyRow takes each pixel's grey level (what GreyOfBgr makes of it, or a colour
// table's levels made once) and writes the raster's bits directly, so the converter never
// expands a picture to three bytes a pixel nor packs the result again.
//
// Both palette entries (white, black) have three equal components and the grey level is
// the same for all three channels, so the three channels' errors are always equal: one
// error value per pixel stands for all three.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace lorvane {

class ErrorDiffusion {
 public:
  static constexpr double kLogoGamma = 0.5;

  ErrorDiffusion();  // gamma 0.5, no error rows yet: DitherRow leaves rows unchanged until Init
  virtual ~ErrorDiffusion() = default;

  // Prepares error rows for `width` pixels (zeroed) and rebuilds the gamma table when
  // `gamma` differs from the current one. False, with no error rows, when width < 0.
  bool Init(double gamma, int width);

  // Zeroes both error rows unless they are already known to be zero.
  void ClearErrors();

  // Replaces each of the width pixels of `row` (3 bytes each: blue, green, red) by white or
  // black in place. `row` must hold at least 3 × width bytes. Without error rows: no change.
  void DitherRow(std::span<uint8_t> row);

  // The grey levels of `width` blue-green-red pixels into `grey` (width bytes); true when
  // every one of them is pure black or pure white.
  bool GreyOfBgr(const uint8_t* bgr, int width, uint8_t* grey) const;

  // Dithers one row given as grey levels, exactly as DitherRow dithers the pixels they came
  // from, and writes it as raster bits: pixel x is bit 7 - x % 8 of bits[x / 8], 1 for
  // white. Bits past the last pixel in its byte are 0; later bytes are not written. `plain`
  // says that every pixel of the row is pure black or pure white: such a row is taken as it
  // is and drops the pending errors. Needs the error rows of a successful Init.
  void DitherGreyRow(std::span<const uint8_t> grey, bool plain, uint8_t* bits);

  void BuildGammaTable();
  const std::array<int32_t, 256>& gammaTable() const { return gammaTable_; }
  double gamma() const { return gamma_; }

 private:
  struct PaletteEntry {
    uint8_t red, green, blue;
  };
  static constexpr std::array<PaletteEntry, 2> kPalette{{{255, 255, 255}, {0, 0, 0}}};

  int GreyLevel(const uint8_t* bgr) const;
  int NearestEntry(int level) const;

  double gamma_ = kLogoGamma;
  int width_ = 0;
  bool cleared_ = false;
  bool hasRows_ = false;
  // One slot before the first pixel: where the first pixel's share for below-left goes.
  std::vector<int32_t> rowA_, rowB_;
  std::vector<int32_t>* cur_ = &rowA_;   // errors the previous row passed down to this row
  std::vector<int32_t>* next_ = &rowB_;  // errors this row passes down to the next
  std::array<int32_t, 256> gammaTable_{};
  // distance_[k][v][c] = (v - palette[k][c])², so matching needs no multiplication.
  std::array<std::array<std::array<int32_t, 3>, 256>, 2> distance_{};
  // Per level, the palette entry the distance search picks (the channels are equal).
  std::array<uint8_t, 256> nearest_{};
  std::array<int32_t, 256> nearestLevel_{};  // that entry's component (all three are equal)
  // What a pixel's sum (grey level + error from above + carry from the left) leads to: the
  // shares of its error e' (e'/2 to the right, e'/4 below) and its dot. The error of a
  // clamped value is at most 127 either way, so a share from the left is -48 … 48 and
  // what comes from above (two quarters) -48 … 48: sums run from -96 to 255 + 96.
  struct Step {
    int8_t carry, quarter;
    uint8_t white, unused;
  };
  static constexpr int kLowestSum = -96, kHighestSum = 255 + 96;
  std::array<Step, kHighestSum - kLowestSum + 1> steps_{};
  // The luma terms 0.299 × gammaTable[r], 0.587 × gammaTable[g], 0.114 × gammaTable[b]:
  // the same products the formula computes, made once per level.
  std::array<double, 256> redTerm_{}, greenTerm_{}, blueTerm_{};
};

}  // namespace lorvane

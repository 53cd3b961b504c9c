// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/dither.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lorvane {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds a row of width pixels at three bytes each, every byte at one grey level.
Bytes GreyRow(int width, uint8_t level) {
  return Bytes(size_t(width) * 3, level);
}

TEST(DitherGamma, TableIsTheRoundedSquareRootOf255TimesTheLevel) {
  const ErrorDiffusion d;
  const std::pair<int, int> cases[] = {{0, 0},     {1, 16},    {2, 23},    {64, 128},
                                       {128, 181}, {192, 221}, {254, 254}, {255, 255}};
  for (const auto& [level, corrected] : cases)
    EXPECT_EQ(d.gammaTable()[level], corrected) << "level " << level;
  // The two checks are r - 1/2 <= sqrt(255 i) <= r + 1/2, squared and multiplied by four, so they
  // hold in integers with no floating-point rounding. For i = 1, r = 16 gives 961 <= 1020 <= 1089.
  for (int i = 1; i < 255; ++i) {
    const int root = d.gammaTable()[i];
    // root is the integer nearest to sqrt(255 i)
    EXPECT_LE((2 * root - 1) * (2 * root - 1), 4 * 255 * i) << i;
    EXPECT_GE((2 * root + 1) * (2 * root + 1), 4 * 255 * i) << i;
  }
}

TEST(DitherGamma, InitWithAnotherGammaRebuildsTheTable) {
  ErrorDiffusion d;
  // A gamma of 1.0 makes the table the identity, so level 64 stays 64. Calling Init again with
  // kLogoGamma rebuilds the square-root curve, where 64 maps to round(sqrt(16320)) = 128.
  ASSERT_TRUE(d.Init(1.0, 4));
  EXPECT_EQ(d.gammaTable()[64], 64);
  ASSERT_TRUE(d.Init(ErrorDiffusion::kLogoGamma, 4));
  EXPECT_EQ(d.gammaTable()[64], 128);
}

TEST(Dither, WithoutErrorRowsLeavesRowsUnchanged) {
  ErrorDiffusion d;
  // A ditherer never given Init has no error rows and passes the row through as it is.
  Bytes row = GreyRow(8, 100);
  d.DitherRow(row);
  EXPECT_EQ(row, GreyRow(8, 100));
}

TEST(Dither, GivesOnlyPureBlackAndWhite) {
  ErrorDiffusion d;
  ASSERT_TRUE(d.Init(ErrorDiffusion::kLogoGamma, 7));
  for (uint8_t level : {1, 40, 90, 127, 128, 200, 254}) {
    Bytes row = GreyRow(7, level);
    d.DitherRow(row);
    for (size_t i = 0; i < row.size(); i += 3) {
      EXPECT_TRUE(row[i] == row[i + 1] && row[i] == row[i + 2]);
      EXPECT_TRUE(row[i] == 0 || row[i] == 255) << int(row[i]);
    }
  }
}

TEST(Dither, BlackAndWhiteRowIsNeverAlteredAndDropsPendingErrors) {
  ErrorDiffusion fresh;
  ASSERT_TRUE(fresh.Init(ErrorDiffusion::kLogoGamma, 6));
  Bytes firstAlone = GreyRow(6, 100);
  fresh.DitherRow(firstAlone);

  ErrorDiffusion d;
  ASSERT_TRUE(d.Init(ErrorDiffusion::kLogoGamma, 6));
  Bytes grey = GreyRow(6, 100);
  d.DitherRow(grey);
  const Bytes plain{0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255};
  Bytes row = plain;
  // The all-black-and-white row comes out as it went in, even with errors pending from the grey
  // row. It also clears them, so the second grey row must match what a fresh ditherer made of its
  // first.
  d.DitherRow(row);
  EXPECT_EQ(row, plain);
  // The errors of the grey row were dropped: the next grey row starts afresh.
  Bytes again = GreyRow(6, 100);
  d.DitherRow(again);
  EXPECT_EQ(again, firstAlone);
}

// The rules written out plainly: three channels, errors per channel, the palette search
// over summed squared distances. The ditherer keeps one channel; it must agree.
class ReferenceDither {
 public:
  // Builds round(255 * (i/255)^0.5) capped at 255 for 1 to 254, with 0 left at 0 and 255 set
  // directly; the tested ditherer's kLogoGamma table must match it.
  explicit ReferenceDither(int width)
      : width_(width), a_(size_t(width) * 3), b_(size_t(width) * 3) {
    for (int i = 1; i < 255; ++i)
      gamma_[i] = std::min(int(255.0 * std::pow(i / 255.0, 0.5) + 0.5), 255);
    gamma_[255] = 255;
  }
  void Row(Bytes& row) {
    const auto pure = [&](int x) {
      const uint8_t* p = &row[3 * x];
      return (p[0] == 0 && p[1] == 0 && p[2] == 0) || (p[0] == 255 && p[1] == 255 && p[2] == 255);
    };
    bool plain = true;
    for (int x = 0; x < width_; ++x) plain = plain && pure(x);
    // A row made only of pure black or white pixels is left alone. It zeroes both error rows and
    // restores the buffer order, so the next row starts with no error.
    if (plain) {
      std::fill(a_.begin(), a_.end(), 0);
      std::fill(b_.begin(), b_.end(), 0);
      cur_ = &a_;
      next_ = &b_;
      return;
    }
    // After the swap, cur_ holds the errors pushed down by the previous row. next_ still holds
    // older values, but each cell is assigned (zero or kept >> 2) before the following pixel adds
    // its below-left share to it, so nothing stale survives.
    std::swap(cur_, next_);
    int carry[3] = {0, 0, 0};
    for (int x = 0; x < width_; ++x) {
      int* cur = &(*cur_)[3 * x];
      int* next = &(*next_)[3 * x];
      // A pure pixel with no error coming from above or from the left is skipped unchanged and
      // passes no error down.
      if (pure(x) && cur[0] == 0 && cur[1] == 0 && cur[2] == 0 && carry[0] == 0 && carry[1] == 0 &&
          carry[2] == 0) {
        next[0] = next[1] = next[2] = 0;
        continue;
      }
      uint8_t* p = &row[3 * x];
      // Grey weighs the gamma-corrected p[2], p[1], p[0] by 0.299, 0.587 and 0.114, so the bytes
      // are read as blue, green, red. The weighted sum is truncated by the int conversion.
      const int g = int(0.299 * gamma_[p[2]] + 0.587 * gamma_[p[1]] + 0.114 * gamma_[p[0]]);
      int v[3];
      for (int c = 0; c < 3; ++c) v[c] = std::clamp(g + cur[c] + carry[c], 0, 255);
      const int palette[2] = {255, 0};
      // Ties keep white, since only a strictly smaller sum replaces the best. All channels at 128
      // give white 3*127^2 against black 3*128^2, so white wins; at 127 the sums swap and black
      // wins.
      int best = 0, bestSum = 16581376;
      for (int k = 0; k < 2; ++k) {
        int sum = 0;
        for (int c = 0; c < 3; ++c) sum += (v[c] - palette[k]) * (v[c] - palette[k]);
        if (sum < bestSum) bestSum = sum, best = k;
      }
      p[0] = p[1] = p[2] = uint8_t(palette[best]);
      for (int c = 0; c < 3; ++c) {
        const int e = v[c] - palette[best];
        // Three quarters of the error survive: half goes right, a quarter below and a quarter
        // below-left. With e = 100: e >> 2 = 25, kept = 75, carry 37, and 18 each below. The
        // shifts floor, so e = -100 gives kept -75, carry -38 and -19 below.
        const int kept = e - (e >> 2);
        carry[c] = kept >> 1;
        if (x > 0) (*next_)[3 * (x - 1) + c] += kept >> 2;
        next[c] = kept >> 2;
      }
    }
  }

 private:
  int width_;
  std::vector<int> a_, b_;
  std::vector<int>* cur_ = &a_;
  std::vector<int>* next_ = &b_;
  int gamma_[256] = {};
};

TEST(Dither, AgreesWithTheRulesOnMixedRows) {
  for (int width : {1, 2, 5, 33}) {
    ErrorDiffusion d;
    ASSERT_TRUE(d.Init(ErrorDiffusion::kLogoGamma, width));
    ReferenceDither ref(width);
    uint32_t seed = 12345u + uint32_t(width);
    for (int y = 0; y < 40; ++y) {
      Bytes row(size_t(width) * 3);
      for (int x = 0; x < width; ++x) {
        seed = seed * 1103515245u + 12345u;
        // The seed's top four bits pick each pixel's kind. Greys copy channel 0 into the other two
        // so all three are equal.
        const int kind = int(seed >> 28) % 4;  // pure black, pure white, grey, colour
        for (int c = 0; c < 3; ++c) {
          seed = seed * 1103515245u + 12345u;
          row[3 * x + c] = kind == 0   ? 0
                           : kind == 1 ? 255
                           : kind == 2 ? uint8_t(60 + y * 3)
                                       : uint8_t(seed >> 24);
        }
        if (kind == 2) row[3 * x + 1] = row[3 * x + 2] = row[3 * x];
      }
      if (y % 7 == 3)  // now and then a row of pure black and white only
        for (size_t i = 0; i < row.size(); ++i) row[i] = row[i - i % 3] >= 128 ? 255 : 0;
      Bytes expected = row;
      ref.Row(expected);
      d.DitherRow(row);
      ASSERT_EQ(row, expected) << "width " << width << " row " << y;
    }
  }
}

}  // namespace
}  // namespace lorvane

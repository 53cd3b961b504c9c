// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The image's checksum taken eight bytes at a time is the one of its definition, a byte at
// a time: the XOR of the bytes at even offsets, then of those at odd offsets, for every
// length (whole words and a tail of each size) and for busy and for sparse bytes.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "imaging/logo_slots.h"

namespace lorvane {
namespace {

std::array<uint8_t, 2> BytewiseChecksum(const std::vector<uint8_t>& bytes, size_t length) {
  std::array<uint8_t, 2> sum{};
  for (size_t i = 0; i < length; ++i) sum[i % 2] ^= bytes[i];
  return sum;
}

TEST(LogoChecksumTest, WordsGiveTheBytewiseSum) {
  std::mt19937 random(7);
  std::vector<uint8_t> busy(3 * 4096 + 17);
  for (uint8_t& b : busy) b = uint8_t(random());
  std::vector<uint8_t> sparse(busy.size(), 0);
  sparse[5] = 0x80, sparse[4096] = 0x01, sparse[4103] = 0x7E;
  for (const std::vector<uint8_t>* bytes : {&busy, &sparse}) {
    std::vector<size_t> lengths = {4095, 4096, 4097, 3 * 4096 + 17};
    for (size_t length = 0; length <= 24; ++length) lengths.push_back(length);
    for (size_t length : lengths) {
      EXPECT_EQ(ComputeChecksum(bytes->data(), length), BytewiseChecksum(*bytes, length))
          << "length " << length;
    }
  }
}

}  // namespace
}  // namespace lorvane

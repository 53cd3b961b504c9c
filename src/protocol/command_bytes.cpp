// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "protocol/command_bytes.h"

#include <algorithm>
#include <cassert>

#include "imaging/logo_slots.h"

namespace lorvane {

std::array<uint8_t, kStoreHeaderSize> StoreHeader(uint8_t modeByte, uint64_t length,
                                                  std::array<uint8_t, 2> checksum) {
  const auto low32 = static_cast<uint32_t>(length);
  return {
      0x1B,                               // ESC
      0x59,                               // 'Y': logo memory command
      modeByte,                           // '3' after a completed load: store logos
      static_cast<uint8_t>(low32 >> 24),  // length, most significant byte first
      static_cast<uint8_t>(low32 >> 16),
      static_cast<uint8_t>(low32 >> 8),
      static_cast<uint8_t>(low32),
      checksum[0],  // XOR of the data bytes at even offsets
      checksum[1],  // XOR of the data bytes at odd offsets
  };
}

std::array<uint8_t, kStoreHeaderSize> StoreHeader(const DownloadImage& image) {
  return StoreHeader(image.modeByte, image.length, image.checksum);
}

std::array<uint8_t, kPrintRecordSize> PrintRecord(int number) {
  assert(number >= 0 && number <= kHighestLogoNumber);
  const auto digit = [](int d) { return static_cast<uint8_t>('0' + d); };
  return {
      0x5B,                 // '['
      digit(number / 100),  // the number in three decimal digits
      digit(number / 10 % 10),
      digit(number % 10),
      0x5D,                          // ']'
      0x0D,                          // CR
      0x0A,                          // LF: the bracketed number is a line of its own
      0x1B,                          // ESC
      0x66,                          // 'f': print a stored logo
      static_cast<uint8_t>(number),  // which one, as a binary byte
      0x0C,                          // form feed: end of the logo
      0x0D,                          // CR
      0x0A,                          // LF
  };
}

std::vector<uint8_t> PrintRequestText(int count) {
  assert(count >= 0 && count <= kMaxLogos);
  std::vector<uint8_t> text(kPrintRequestTitle.begin(), kPrintRequestTitle.end());
  text.reserve(kPrintRequestTitle.size() + kPrintRecordSize * static_cast<size_t>(count) +
               kPrintRequestEnd.size());
  for (int m = 0; m < count; ++m) {
    const auto record = PrintRecord(m);
    text.insert(text.end(), record.begin(), record.end());
  }
  text.insert(text.end(), kPrintRequestEnd.begin(), kPrintRequestEnd.end());
  return text;
}

std::array<uint8_t, kPrintPacketSize> PrintPacket(int number) {
  std::array<uint8_t, kPrintPacketSize> packet{
      kPrintPacketStart,                         // frame start
      kPacketPrintCommand,                       // packet command: print request
      0x00,                                      // fixed
      static_cast<uint8_t>(kSingleRequestSize),  // payload length, 34
  };
  const auto record = PrintRecord(number);
  auto out = std::copy(kPrintRequestTitle.begin(), kPrintRequestTitle.end(),
                       packet.begin() + kPacketHeaderSize);
  out = std::copy(record.begin(), record.end(), out);
  out = std::copy(kPrintRequestEnd.begin(), kPrintRequestEnd.end(), out);
  // The check byte covers the command, the fixed byte, the length and the payload: not the
  // frame start.
  *out++ = XorOfBytes(std::span(packet).subspan(1, kPrintPacketSize - 3));
  *out = kPrintPacketEnd;
  return packet;
}

uint8_t XorOfBytes(std::span<const uint8_t> bytes) {
  uint8_t x = 0;
  for (const uint8_t b : bytes) x ^= b;
  return x;
}

void FoldChecksum(std::array<uint8_t, 2>& checksum, std::span<const uint8_t> bytes,
                  uint64_t offset) {
  // The chunk's own even and odd sums, swapped when it starts at an odd offset.
  const std::array<uint8_t, 2> sum = ComputeChecksum(bytes.data(), bytes.size());
  checksum[offset % 2] ^= sum[0];
  checksum[(offset + 1) % 2] ^= sum[1];
}

}  // namespace lorvane

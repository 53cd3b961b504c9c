// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Every byte the program puts on the line to store logos in the printer and print them,
// and the answer bytes it listens for. Pure functions: they build byte arrays from numbers
// and the download image; writing them to the port is the download run's and test print's
// business. The emulated printer parses with the same constants.
//
//   model query         1B 59 FF
//   store header        1B 59 <mode> <length, 4 bytes MSB first> <xor even> <xor odd>
//   logo data           `length` bytes of the download image's area, nothing around them
//   print request text  "Logo Test Print\r\n" 00, one 13-byte record per logo, 1B 4A 78
//   print packet        C0 10 00 22 <34-byte print request text for one logo> <xor> C1

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "imaging/download_image.h"

namespace lorvane {

// Answer bytes from the printer.
inline constexpr uint8_t kHandshakeAnswerEnd = 0x5F;  // '_': ends a handshake answer
inline constexpr uint8_t kPrinterRefusal = 0x2E;      // '.': the printer will not go on

inline constexpr std::array<uint8_t, 3> kModelQuery{
    0x1B,  // ESC
    0x59,  // 'Y': logo memory command
    0xFF,  // query selector: answer with the model name
};

inline constexpr size_t kStoreHeaderSize = 9;
inline constexpr size_t kPrintRecordSize = 13;
inline constexpr int kHighestLogoNumber = 59;

// The text that opens every print request: "Logo Test Print" CR LF, then a zero byte.
inline constexpr std::string_view kPrintRequestTitle{"Logo Test Print\r\n\0", 18};
inline constexpr std::array<uint8_t, 3> kPrintRequestEnd{
    0x1B,  // ESC
    0x4A,  // 'J': feed paper
    0x78,  // by 120 dots
};

// Print packet framing.
inline constexpr uint8_t kPrintPacketStart = 0xC0;
inline constexpr uint8_t kPrintPacketEnd = 0xC1;
inline constexpr uint8_t kPacketPrintCommand = 0x10;
inline constexpr size_t kPacketHeaderSize = 4;  // start, command, fixed 00, payload length
inline constexpr size_t kSingleRequestSize =
    kPrintRequestTitle.size() + kPrintRecordSize + kPrintRequestEnd.size();             // 34
inline constexpr size_t kPrintPacketSize = kPacketHeaderSize + kSingleRequestSize + 2;  // 40

// The store header that announces `length` bytes (only its low 32 bits travel), the mode
// byte and the two checksum bytes.
std::array<uint8_t, kStoreHeaderSize> StoreHeader(uint8_t modeByte, uint64_t length,
                                                  std::array<uint8_t, 2> checksum);
std::array<uint8_t, kStoreHeaderSize> StoreHeader(const DownloadImage& image);

// The 13-byte record that asks for logo `number` (0..59; asserted).
std::array<uint8_t, kPrintRecordSize> PrintRecord(int number);

// The print request text for the logo numbers 0 to count-1 (count 0..60; asserted):
// 18 + 13 * count + 3 bytes.
std::vector<uint8_t> PrintRequestText(int count);

// The 40-byte print packet that prints logo `number` (0..59; asserted).
std::array<uint8_t, kPrintPacketSize> PrintPacket(int number);

// XOR of every byte; the print packet's check byte is this over its bytes 1 to 37.
uint8_t XorOfBytes(std::span<const uint8_t> bytes);

// Folds `bytes`, which lie at `offset` in the logo data, into the two checksum bytes: a byte
// at an even offset goes into checksum[0], one at an odd offset into checksum[1]. Feeding the
// data in pieces gives the same result as feeding it whole.
void FoldChecksum(std::array<uint8_t, 2>& checksum, std::span<const uint8_t> bytes,
                  uint64_t offset);

}  // namespace lorvane

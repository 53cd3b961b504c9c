// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The values that survive between runs: serial line settings, terminal options, and the
// printer-set group that nothing edits but that is saved with the rest.

#include <cstdint>

namespace lorvane {

// Flow-control bits.
inline constexpr uint8_t kFlowDtrDsr = 1;
inline constexpr uint8_t kFlowRtsCts = 2;
inline constexpr uint8_t kFlowXonXoff = 4;

struct PrinterSet {
  uint32_t resetDelay = 0;
  uint32_t downloadBaud = 0;
  uint32_t printerBaud = 0;
  uint8_t printerDataBits = 0;
  uint8_t printerParity = 0;
  uint8_t printerStopBits = 0;
  uint8_t density = 0;
  uint8_t mark = 0;
  uint8_t sensor = 0;
  uint8_t useCurrentSetting = 0;
  uint8_t setMode = 0;
};

struct ConnectionSettings {
  uint8_t portNumber = 1;
  uint32_t localEcho = 0;
  uint32_t newLine = 0;
  uint32_t autoWrap = 1;
  uint8_t dataBits = 8;
  uint8_t flowControl = kFlowXonXoff;
  uint8_t parity = 0;    // 0 none, 1 odd, 2 even
  uint8_t stopBits = 0;  // 0 one stop bit, 2 two stop bits
  uint16_t commMode = 0;
  uint32_t baudRate = 57600;
  uint8_t startAddress = 0;
  PrinterSet printerSet;
};

}  // namespace lorvane

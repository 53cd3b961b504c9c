// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "config/settings_store.h"

#include <vector>

#include "config/setting_writes.h"

namespace lorvane {
namespace {

// The BAUD default on load, and also the value that replaces a stored BAUD of 0.
constexpr uint32_t kDefaultBaud = 57600;

}  // namespace

// Wraps the one value in a span of length one, so it takes the same all-or-nothing path as
// WriteSettingValues.
bool WriteSettingValue(std::string_view subkeyPath, std::string_view valueName, uint32_t value) {
  const SettingValue one{valueName, value};
  return WriteSettingValues(subkeyPath, {&one, 1});
}

// Every value becomes a SettingWrite of the same subkey; WriteSettings checks all of them before
// writing any, so an unknown subkey or a bad name fails with nothing written. The failure's reason
// is dropped; only ok() reaches the caller.
bool WriteSettingValues(std::string_view subkeyPath, std::span<const SettingValue> values) {
  std::vector<SettingWrite> writes;
  for (const SettingValue& v : values) writes.push_back({subkeyPath, v.name, v.value});
  return WriteSettings(writes).ok();
}

void LoadConnectionSettings(ConnectionSettings& s) {
  // Keeps only the low byte: a stored PORT of 257 (0x101) loads as 1.
  auto low8 = [](uint32_t v) { return uint8_t(v & 0xFF); };
  s.portNumber = low8(ReadSettingValue(kSerialSubkey, "PORT", 1));
  s.baudRate = ReadSettingValue(kSerialSubkey, "BAUD", kDefaultBaud);
  if (s.baudRate == 0) s.baudRate = kDefaultBaud;  // the write time-out divides by it
  s.dataBits = low8(ReadSettingValue(kSerialSubkey, "DATA BIT", 8));
  s.parity = low8(ReadSettingValue(kSerialSubkey, "PARITY", 0));
  s.stopBits = low8(ReadSettingValue(kSerialSubkey, "STOP BIT", 0));
  s.flowControl = low8(ReadSettingValue(kSerialSubkey, "FLOW", kFlowXonXoff));
  s.autoWrap = ReadSettingValue(kOptionSubkey, "AUTOWRAP", 1);
  s.newLine = ReadSettingValue(kOptionSubkey, "NEWLINE", 0);
  s.localEcho = ReadSettingValue(kOptionSubkey, "LOCALECHO", 0);
  // Not read from the store but reset to zero on every load, though SaveConnectionSettings writes
  // them.
  s.startAddress = 0;
  s.commMode = 0;
  s.printerSet = PrinterSet{};
}

Result<Done, std::string> SaveConnectionSettings(const ConnectionSettings& s) {
  const PrinterSet& p = s.printerSet;
  // All 22 writes over three subkeys go to one WriteSettings call, so on POSIX systems the file is
  // read and saved once; BAUD, DATA BIT, PARITY and STOP BIT exist in both SERIAL and PRINTER SET,
  // told apart only by their subkey.
  const SettingWrite values[] = {
      {kSerialSubkey, "PORT", s.portNumber},
      {kSerialSubkey, "BAUD", s.baudRate},
      {kSerialSubkey, "DATA BIT", s.dataBits},
      {kSerialSubkey, "PARITY", s.parity},
      {kSerialSubkey, "STOP BIT", s.stopBits},
      {kSerialSubkey, "FLOW", s.flowControl},
      {kOptionSubkey, "AUTOWRAP", s.autoWrap},
      {kOptionSubkey, "NEWLINE", s.newLine},
      {kOptionSubkey, "LOCALECHO", s.localEcho},
      {kOptionSubkey, "START_ADDRESS", s.startAddress},
      {kPrinterSetSubkey, "DOWNLOAD BAUD", p.downloadBaud},
      {kPrinterSetSubkey, "RESET DELAY", p.resetDelay},
      {kPrinterSetSubkey, "COMM MODE", s.commMode},
      {kPrinterSetSubkey, "BAUD", p.printerBaud},
      {kPrinterSetSubkey, "DATA BIT", p.printerDataBits},
      {kPrinterSetSubkey, "PARITY", p.printerParity},
      {kPrinterSetSubkey, "STOP BIT", p.printerStopBits},
      {kPrinterSetSubkey, "DENSITY", p.density},
      {kPrinterSetSubkey, "MARK", p.mark},
      {kPrinterSetSubkey, "SENSOR", p.sensor},
      {kPrinterSetSubkey, "USE CURRENT SETTING", p.useCurrentSetting},
      {kPrinterSetSubkey, "SET MODE", p.setMode},
  };
  return WriteSettings(values);
}

}  // namespace lorvane

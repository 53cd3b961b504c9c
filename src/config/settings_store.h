// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The per-user store that keeps the connection settings between runs: three subkeys (SERIAL,
// OPTION, PRINTER SET) of 32-bit values with fixed names.
//
// On POSIX systems (posix_settings_store.cpp) it is an INI file,
// $XDG_CONFIG_HOME/TarvikSystems/TKFw_Download.conf (~/.config/... when unset), whose sections
// are the subkeys and whose entries are the value names with decimal values. Reading never
// writes; a save writes the whole file to a temporary file, flushes it and renames it over
// the old one (mode 0600), keeping every entry and line it does not know. Section and value
// names match without regard to case.
//
// On Windows (win32_settings_store.cpp) it is the registry: HKEY_CURRENT_USER and the subkey
// paths below, each value a REG_DWORD. A value of another type of at most 4 bytes reads as
// its bytes; a larger or missing one as its default.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "config/connection_settings.h"
#include "files/result.h"

namespace lorvane {

inline constexpr std::string_view kSettingsKeyPath = "Software\\TarvikSystems\\TKFw_Download";
inline constexpr std::string_view kSerialSubkey = "Software\\TarvikSystems\\TKFw_Download\\SERIAL";
inline constexpr std::string_view kOptionSubkey = "Software\\TarvikSystems\\TKFw_Download\\OPTION";
inline constexpr std::string_view kPrinterSetSubkey =
    "Software\\TarvikSystems\\TKFw_Download\\PRINTER SET";

// The settings file (POSIX systems only).
// The folder of the settings file ($XDG_CONFIG_HOME/TarvikSystems, else ~/.config/TarvikSystems).
// Empty when neither XDG_CONFIG_HOME (absolute) nor a home folder is known.
std::string SettingsFolder();
// The settings file itself; empty when SettingsFolder() is.
std::string SettingsFilePath();

// The value `valueName` of the subkey `subkeyPath` (one of the constants above). Returns
// `defaultValue` when the file, the section or the entry is missing or unreadable, or when
// the entry is not a decimal number that fits in 32 bits.
uint32_t ReadSettingValue(std::string_view subkeyPath, std::string_view valueName,
                          uint32_t defaultValue);

// Sets one value and saves the file. True when written; false when the subkey path is not
// one of ours or the file could not be saved (the old file is then left as it was).
bool WriteSettingValue(std::string_view subkeyPath, std::string_view valueName, uint32_t value);

struct SettingValue {
  std::string_view name;
  uint32_t value;
};
// Sets several values of one subkey and saves the file once: all of them or, when false is
// returned (as for WriteSettingValue), none. (The registry takes them one by one: there a
// refusal keeps the values written before it.)
bool WriteSettingValues(std::string_view subkeyPath, std::span<const SettingValue> values);

// Fills the values that have a default from the file: SERIAL PORT, BAUD, DATA BIT, PARITY,
// STOP BIT, FLOW and OPTION AUTOWRAP, NEWLINE, LOCALECHO. The 8-bit fields take the low 8 bits.
// A stored BAUD of 0 loads as 57600 (the line cannot run at 0). startAddress, commMode and
// the printer-set group are set to 0; they are never loaded.
void LoadConnectionSettings(ConnectionSettings& settings);

// Writes all 22 values in one save. On failure, the reason; the old file is then left as it
// was.
Result<Done, std::string> SaveConnectionSettings(const ConnectionSettings& settings);

// (POSIX systems only.) Writes `contents` to `path` through a temporary file in the same folder:
// written, flushed, mode 0600, then renamed over `path`, so `path` is always either the old file or
// the new one. Creates the folder (mode 0700) when missing. On failure, the reason.
Result<Done, std::string> WriteFileAtomically(const std::string& path, std::string_view contents);

}  // namespace lorvane

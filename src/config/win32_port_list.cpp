// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The port list on Windows: HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM, whose values
// are the drivers' device names ("\Device\Serial0") holding the port names ("COM1").

#include <windows.h>

#include <cstdlib>
#include <map>

#include "config/port_list.h"
#include "files/win32_text.h"

namespace lorvane {
namespace {

constexpr wchar_t kSerialComm[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";
constexpr DWORD kNameChars = 255;  // a value name or its data beyond this is no port of ours
constexpr uint32_t kFallbackPorts = 9;  // COM1 to COM9 when the map cannot be read

std::string OpenName(uint32_t number) {
  return "\\\\.\\COM" + std::to_string(number);  // the form that also reaches COM10 and up
}

struct MapEntry {
  std::string deviceName;  // the value's name
  std::string portName;    // its data
};

// The map's entries, or nothing when the key cannot be read at all. Read-only access: the
// key belongs to the system, and anyone may read it.
std::optional<std::vector<MapEntry>> ReadSerialComm() {
  HKEY key{};
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSerialComm, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return std::nullopt;
  std::vector<MapEntry> entries;
  bool readable = true;
  for (DWORD index = 0;; ++index) {
    wchar_t name[kNameChars + 1];
    wchar_t data[kNameChars + 1] = {};
    DWORD nameChars = kNameChars + 1;
    DWORD dataBytes = sizeof data - sizeof(wchar_t);  // room for a terminator of our own
    DWORD type = 0;
    const LSTATUS status = ::RegEnumValueW(key, index, name, &nameChars, nullptr, &type,
                                           reinterpret_cast<BYTE*>(data), &dataBytes);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) {
      if (index == 0) readable = false;
      if (index == 0 || status != ERROR_MORE_DATA) break;
      continue;  // a value too long to be a port name
    }
    if (type != REG_SZ) continue;
    data[dataBytes / sizeof(wchar_t)] = L'\0';
    entries.push_back({Utf8FromWide({name, nameChars}), Utf8FromWide(data)});
  }
  ::RegCloseKey(key);
  if (!readable) return std::nullopt;
  return entries;
}

}  // namespace

PortListSources DefaultPortListSources() {
  PortListSources sources;
  if (const char* env = std::getenv("LORVANE_SERIALCOMM")) sources.serialComm = env;
  return sources;
}

std::vector<ComPort> EnumerateComPorts(const PortListSources& sources) {
  std::map<uint32_t, ComPort> listed;
  if (const auto entries = ReadSerialComm()) {
    for (const MapEntry& entry : *entries) {
      const auto number = ParsePortName(entry.portName);
      if (number && !listed.contains(*number))  // the first value of a number wins
        listed.emplace(*number, MakeComPort(*number, OpenName(*number), entry.deviceName));
    }
  } else {
    for (uint32_t n = 1; n <= kFallbackPorts; ++n) listed.emplace(n, MakeComPort(n, OpenName(n)));
  }
  return WithEnvironmentPorts(std::move(listed), ParseSerialComm(sources.serialComm));
}

}  // namespace lorvane

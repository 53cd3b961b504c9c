// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "config/port_list.h"

#include <algorithm>
#include <utility>

#include "config/trim.h"

namespace lorvane {

// Four to six characters allow one to three digits, so n stays at most 999 and cannot overflow
// before the range check.
std::optional<uint32_t> ParsePortName(std::string_view name) {
  if (name.size() < 4 || name.size() > 6) return std::nullopt;
  for (size_t i = 0; i < 3; ++i)
    if ((name[i] & ~0x20) != "COM"[i]) return std::nullopt;
  uint32_t n = 0;
  for (char c : name.substr(3)) {
    // Signs, blanks or other text reject the name; leading zeros pass, so "COM03" gives 3 while
    // "COM0" is refused below.
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + uint32_t(c - '0');
  }
  if (n == 0 || n > kHighestPortNumber) return std::nullopt;
  return n;
}

std::vector<std::pair<uint32_t, std::string>> ParseSerialComm(std::string_view text) {
  std::vector<std::pair<uint32_t, std::string>> entries;
  // Entries split at ';', the last running to the end; empty ones and those without '=' are
  // skipped, blanks around name and path are trimmed, and repeats stay in order.
  while (!text.empty()) {
    const size_t end = text.find(';');
    const std::string_view entry = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const size_t eq = entry.find('=');
    if (eq == std::string_view::npos) continue;
    const auto number = ParsePortName(TrimBlanks(entry.substr(0, eq)));
    const std::string_view path = TrimBlanks(entry.substr(eq + 1));
    if (number && !path.empty()) entries.emplace_back(*number, std::string(path));
  }
  return entries;
}

ComPort MakeComPort(uint32_t number, std::string devicePath, std::string shownDevice) {
  ComPort port{number, std::move(devicePath), {}};
  // MakeComPort(3, "/dev/ttyUSB0") gives "COM3  /dev/ttyUSB0".
  port.itemText = "COM" + std::to_string(number) + "  " +
                  (shownDevice.empty() ? port.devicePath : shownDevice);
  return port;
}

std::vector<ComPort> EnumerateComPorts() {
  return EnumerateComPorts(DefaultPortListSources());
}

std::vector<std::string> SortedItemTexts(const std::vector<ComPort>& ports) {
  std::vector<std::string> texts;
  for (const ComPort& port : ports) texts.push_back(port.itemText);
  // A byte-wise sort puts "COM10  …" before "COM2  …".
  std::sort(texts.begin(), texts.end());
  return texts;
}

std::optional<std::string> DevicePathOfPort(const std::vector<ComPort>& ports, uint32_t number) {
  for (const ComPort& port : ports)
    if (port.number == number) return port.devicePath;
  return std::nullopt;
}

std::optional<std::string> DevicePathOfPort(uint32_t number) {
  return DevicePathOfPort(EnumerateComPorts(), number);
}

std::optional<uint32_t> PortNumberOfDevice(const std::vector<ComPort>& ports,
                                           std::string_view devicePath) {
  for (const ComPort& port : ports)
    if (port.devicePath == devicePath) return port.number;
  return std::nullopt;
}

std::vector<ComPort> WithEnvironmentPorts(
    std::map<uint32_t, ComPort> listed,
    const std::vector<std::pair<uint32_t, std::string>>& environment) {
  for (const auto& [number, device] : environment) {
    // Dropping every entry holding the device first keeps each device under one number: listed
    // COM2=/dev/pts/4 with COM3=/dev/pts/4 from the environment leaves only COM3; for a repeated
    // number the later entry wins.
    std::erase_if(listed, [&dev = device](const auto& e) { return e.second.devicePath == dev; });
    listed.insert_or_assign(number, MakeComPort(number, device));
  }
  std::vector<ComPort> ports;
  for (auto& [number, port] : listed) ports.push_back(std::move(port));
  return ports;
}

}  // namespace lorvane

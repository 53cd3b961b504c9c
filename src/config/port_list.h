// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The port list: which serial devices are present, each under a "COMn" number.
//
// On Windows (win32_port_list.cpp) the list is the system's own: the values of
// HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM, each a port name such as COM3 under
// the driver's device name; COMn is opened as "\\.\COMn". When that key cannot be read at
// all, the list offers COM1 to COM9. LORVANE_SERIALCOMM works as below.
//
// On POSIX systems (posix_port_list.cpp) the devices
// are the entries of /sys/class/tty that have a device behind them (serial-core ports whose
// type is unknown are left out); a USB adapter is shown by its /dev/serial/by-id name, which
// stays the same when it is plugged in again. A device keeps its number across runs: the
// numbers live in a small file beside the settings file, and a new device takes the first
// free number. New numbers are added to that file under an advisory lock, so programs that
// number devices at the same time take turns; its other lines stay as they were, and a link
// in its place is followed. The environment variable LORVANE_SERIALCOMM
// ("COM3=/dev/pts/4;COM5=/dev/ttyUSB0") adds entries or replaces the device of a number for
// one run; that is how tests and the emulated printer plug in. It never changes what the
// file keeps. Nothing here opens a device.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvane {

inline constexpr uint32_t kHighestPortNumber = 255;  // port numbers are 8 bits

// "COM12" (any letter case) gives 12; anything else (no digits, 0, above 255, trailing text)
// gives nothing.
std::optional<uint32_t> ParsePortName(std::string_view name);

struct ComPort {
  uint32_t number = 0;     // 1..255
  std::string devicePath;  // what the port session opens
  std::string itemText;    // "COM3  /dev/ttyUSB0": "COM" and the number come first
  friend bool operator==(const ComPort&, const ComPort&) = default;
};

// Where the list comes from; the defaults are the machine's. Tests point them elsewhere.
// Windows reads only `serialComm` here: the rest is the registry's.
struct PortListSources {
  std::string sysClassTty = "/sys/class/tty";
  std::string devFolder = "/dev";
  std::string byIdFolder = "/dev/serial/by-id";
  std::string numbersFile;  // empty: beside the settings file (none when that is unknown)
  std::string serialComm;   // the LORVANE_SERIALCOMM text
};

// The machine's sources and LORVANE_SERIALCOMM from the environment.
PortListSources DefaultPortListSources();

// The ports present, in number order. Saves the numbers file when a new device got a
// number (one the environment did not push aside); when that file cannot be written the
// numbers still hold for this run.
std::vector<ComPort> EnumerateComPorts(const PortListSources& sources);
std::vector<ComPort> EnumerateComPorts();

// A port of the list: its item text is "COMn", two blanks and `shownDevice` (by default the
// device path).
ComPort MakeComPort(uint32_t number, std::string devicePath, std::string shownDevice = {});

// The item texts sorted as text, as the port lists of the dialogs show them (COM10 before COM2).
std::vector<std::string> SortedItemTexts(const std::vector<ComPort>& ports);

// The device of COM<number>, or nothing when the list has no such port.
std::optional<std::string> DevicePathOfPort(const std::vector<ComPort>& ports, uint32_t number);
std::optional<std::string> DevicePathOfPort(uint32_t number);

// The number a device path has in the list, or nothing.
std::optional<uint32_t> PortNumberOfDevice(const std::vector<ComPort>& ports,
                                           std::string_view devicePath);

// "COM3=/dev/pts/4;COM5=/dev/ttyUSB0" as (number, device) pairs in their order; entries
// that are not "COMn=PATH" with n from 1 to 255 are skipped.
std::vector<std::pair<uint32_t, std::string>> ParseSerialComm(std::string_view text);

// The machine's ports with the environment's entries (ParseSerialComm) put over them, in
// number order: an entry wins over the port of its number, and over another number for the
// same device.
std::vector<ComPort> WithEnvironmentPorts(
    std::map<uint32_t, ComPort> listed,
    const std::vector<std::pair<uint32_t, std::string>>& environment);

}  // namespace lorvane

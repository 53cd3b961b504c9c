// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "cli/port_argument.h"

#include <filesystem>

#include "cli/option_value.h"
#include "config/port_list.h"
#include "serial/port_session.h"

namespace lorvane::cli {
namespace {

// The one spelling of the device option that ParsePortArgument and the loop in ParsePortArguments
// both check, so both agree on where a device argument begins.
constexpr std::string_view kDeviceOption = "--device";

// Compares the arguments as written, not the devices: "COM3" and a --device path that the port
// list gives as COM3 differ here, and SamePortTwice catches such pairs after ResolvePort.
bool SameArgument(const PortArgument& a, const PortArgument& b) {
  return a.portNumber == b.portNumber && a.devicePath == b.devicePath;
}

std::string NameOf(const PortArgument& port) {
  // A numbered port is named "COM" plus its number (3 gives "COM3"); a device argument is named by
  // its path exactly as given.
  return port.portNumber ? "COM" + std::to_string(*port.portNumber) : port.devicePath;
}

// The device itself, through links and relative names; the path as given when it is not there.
std::string DeviceIdentity(const std::string& path) {
  // The error_code overload of canonical does not throw; a path that does not resolve falls back
  // to the text itself, so two such paths match only when spelled alike.
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(path, error);
  return error ? path : real.string();
}

}  // namespace

// Clears `ports` first, so an error leaves only the ports read before it. The do-while reads at
// least one port, so empty args yield the missing-PORT error. It goes on while the next argument
// starts a --device option or is a COMn name: {"COM3", "--device", "/dev/ttyUSB0", "7"} gives two
// ports and returns 3, leaving "7" to the caller.
Result<size_t, std::string> ParsePortArguments(Args args, std::vector<PortArgument>& ports) {
  ports.clear();
  size_t used = 0;
  do {
    PortArgument port;
    const Result<size_t, std::string> taken = ParsePortArgument(args.subspan(used), port);
    if (!taken.ok()) return taken;
    for (const PortArgument& earlier : ports) {
      // Only the literal arguments are compared here, so a repeat is refused before any device or
      // port-list lookup.
      if (SameArgument(earlier, port)) return "the port " + NameOf(port) + " is named twice";
    }
    ports.push_back(std::move(port));
    used += taken.value();
  } while (used < args.size() && (ReadOptionValue(args, used, kDeviceOption).used > 0 ||
                                  ParsePortName(args[used]).has_value()));
  return used;
}

std::string PortTarget::name() const {
  // shownAs is empty when the port has a COMn, so the number names it; value_or(0) only covers a
  // target built without either.
  return shownAs.empty() ? "COM" + std::to_string(portNumber.value_or(0)) : shownAs;
}

// Three cases: a COMn takes its device from the list, or an empty path when the list lacks it. A
// path the list knows gets that number. A path the list does not know keeps the path as shownAs,
// its name in the log.
PortTarget ResolvePort(const PortArgument& port, const std::vector<ComPort>& list) {
  if (port.portNumber) {
    return {
        port.portNumber, DevicePathOfPort(list, *port.portNumber).value_or(""), {}, NameOf(port)};
  }
  if (const auto number = PortNumberOfDevice(list, port.devicePath))
    return {uint8_t(*number), port.devicePath, {}, NameOf(port)};
  return {std::nullopt, port.devicePath, port.devicePath, NameOf(port)};
}

void ApplyPortTarget(const PortTarget& target, PortSession& session) {
  if (target.portNumber) session.settings().portNumber = *target.portNumber;
  session.SetDeviceOverride(target.devicePath, target.shownAs);
}

// Checks each pair once, the earlier target j against the later i, so the message names them in
// command-line order. Targets with a device are compared as canonical paths, so a link and its
// target match; a COMn missing from the list has an empty path and is compared by number.
std::string SamePortTwice(const std::vector<PortTarget>& targets) {
  for (size_t i = 0; i < targets.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      const bool same =
          targets[i].devicePath.empty()
              ? targets[i].portNumber == targets[j].portNumber
              : DeviceIdentity(targets[i].devicePath) == DeviceIdentity(targets[j].devicePath);
      if (same) return targets[j].argument + " and " + targets[i].argument + " are the same port";
    }
  }
  return {};
}

Result<size_t, std::string> ParsePortArgument(Args args, PortArgument& port) {
  if (args.empty()) return std::string("missing PORT (COMn or --device PATH)");
  const std::string& first = args.front();
  if (const OptionValue device = ReadOptionValue(args, 0, kDeviceOption); device.used > 0) {
    // Both a missing value and an empty one ("--device=") are refused, so a PortArgument from here
    // never has both fields empty.
    if (!device.text || device.text->empty()) return std::string("--device needs a PATH");
    port = {std::nullopt, std::string(*device.text)};
    return device.used;
  }
  if (const auto number = ParsePortName(first)) {
    port = {uint8_t(*number), {}};
    return size_t{1};
  }
  // No number and no --device option: the front argument is neither, and the caller reports it.
  return "'" + first + "' is not a port: give COMn (n from 1 to 255) or --device PATH";
}

// Unlike ApplyPortTarget, this looks the port list up itself on every call.
void ApplyPortArgument(const PortArgument& port, PortSession& session) {
  if (port.portNumber) {
    session.settings().portNumber = *port.portNumber;
    // Clears any earlier override, so the session opens the COMn through the port list.
    session.SetDeviceOverride({});
    return;
  }
  if (const auto number = PortNumberOfDevice(EnumerateComPorts(), port.devicePath)) {
    session.SetDeviceOverride(port.devicePath);
    session.settings().portNumber = uint8_t(*number);
  } else {
    session.SetDeviceOverride(port.devicePath, port.devicePath);  // no COMn of its own
  }
}

}  // namespace lorvane::cli

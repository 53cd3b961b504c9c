#include "cli/port_argument.h"

#include "config/port_list.h"
#include "serial/port_session.h"

namespace lorvane::cli {
namespace {

constexpr std::string_view kDeviceOption = "--device";

// "COM7" (any case) gives 7; a number outside 1..255 or any other text gives nothing.
std::optional<uint8_t> PortNumberOfName(std::string_view name) {
  if (name.size() < 4 || name.size() > 6) return std::nullopt;
  for (size_t i = 0; i < 3; ++i)
    if ((name[i] & ~0x20) != "COM"[i]) return std::nullopt;
  uint32_t n = 0;
  for (char c : name.substr(3)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + uint32_t(c - '0');
  }
  if (n == 0 || n > kHighestPortNumber) return std::nullopt;
  return uint8_t(n);
}

}  // namespace

size_t ParsePortArgument(Args args, PortArgument& port, std::string& error) {
  if (args.empty()) {
    error = "missing PORT (COMn or --device PATH)";
    return 0;
  }
  const std::string& first = args.front();
  if (first.starts_with(std::string(kDeviceOption) + "=")) {
    port = {std::nullopt, first.substr(kDeviceOption.size() + 1)};
    if (!port.devicePath.empty()) return 1;
    error = "--device needs a PATH";
    return 0;
  }
  if (first == kDeviceOption) {
    if (args.size() < 2 || args[1].empty()) {
      error = "--device needs a PATH";
      return 0;
    }
    port = {std::nullopt, args[1]};
    return 2;
  }
  if (const auto number = PortNumberOfName(first)) {
    port = {number, {}};
    return 1;
  }
  error = "'" + first + "' is not a port: give COMn (n from 1 to 255) or --device PATH";
  return 0;
}

void ApplyPortArgument(const PortArgument& port, PortSession& session) {
  if (port.portNumber) {
    session.settings().portNumber = *port.portNumber;
    session.SetDeviceOverride({});
    return;
  }
  session.SetDeviceOverride(port.devicePath);
  if (const auto number = PortNumberOfDevice(EnumerateComPorts(), port.devicePath))
    session.settings().portNumber = uint8_t(*number);
}

}  // namespace lorvane::cli

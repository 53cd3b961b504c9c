#include "cli/port_argument.h"

#include "config/port_list.h"
#include "serial/port_session.h"

namespace lorvane::cli {
namespace {

constexpr std::string_view kDeviceOption = "--device";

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
  if (const auto number = ParsePortName(first)) {
    port = {uint8_t(*number), {}};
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
  if (const auto number = PortNumberOfDevice(EnumerateComPorts(), port.devicePath)) {
    session.SetDeviceOverride(port.devicePath);
    session.settings().portNumber = uint8_t(*number);
  } else {
    session.SetDeviceOverride(port.devicePath, port.devicePath);  // no COMn of its own
  }
}

}  // namespace lorvane::cli

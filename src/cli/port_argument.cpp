#include "cli/port_argument.h"

#include "cli/option_value.h"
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
  if (const OptionValue device = ReadOptionValue(args, 0, kDeviceOption); device.used > 0) {
    if (!device.text || device.text->empty()) {
      error = "--device needs a PATH";
      return 0;
    }
    port = {std::nullopt, std::string(*device.text)};
    return device.used;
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

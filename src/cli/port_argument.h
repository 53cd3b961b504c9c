#pragma once
// The PORT argument of the commands that talk to a printer: "COMn", a port of the port list,
// or "--device PATH" (also "--device=PATH"), a tty device opened directly.

#include <cstdint>
#include <optional>
#include <string>

#include "cli/commands.h"

namespace lorvane {
class PortSession;
}

namespace lorvane::cli {

struct PortArgument {
  std::optional<uint8_t> portNumber;  // from "COMn"
  std::string devicePath;             // from "--device PATH"
};

// Reads the PORT argument at the front of `args`. Returns how many arguments it took (1 or 2),
// or 0 with `error` set (a line for standard error) when the front is not a port.
size_t ParsePortArgument(Args args, PortArgument& port, std::string& error);

// Points the session at the port. COMn: the settings' port number, opened through the port
// list. --device PATH: that device, logged under its port-list number when it has one, else
// under its path.
void ApplyPortArgument(const PortArgument& port, PortSession& session);

}  // namespace lorvane::cli

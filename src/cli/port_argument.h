// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The PORT arguments of the commands that talk to a printer: "COMn", a port of the port list,
// or "--device PATH" (also "--device=PATH"), a tty device opened directly. Several may stand
// one after another; the first argument that is neither ends them ("./COM3" is a file).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "config/port_list.h"
#include "files/result.h"

namespace lorvane {
class PortSession;
}

namespace lorvane::cli {

struct PortArgument {
  std::optional<uint8_t> portNumber;  // from "COMn"
  std::string devicePath;             // from "--device PATH"
};

// Reads the PORT argument at the front of `args`. Returns how many arguments it took (1 or 2),
// or the error (a line for standard error) when the front is not a port.
Result<size_t, std::string> ParsePortArgument(Args args, PortArgument& port);

// Reads one or more PORT arguments at the front of `args`, up to the first that is no port.
// Returns how many arguments they took, or the error when the front is no port, a --device
// lacks its PATH, or a port is named twice.
Result<size_t, std::string> ParsePortArguments(Args args, std::vector<PortArgument>& ports);

// A port resolved through the port list once, before any session opens it, so that several
// sessions at once never look the list up themselves.
struct PortTarget {
  std::optional<uint8_t> portNumber;  // the COMn the log calls it, when it has one
  std::string devicePath;             // what the session opens; empty: COMn not in the list
  std::string shownAs;                // its name in the log when it has no COMn
  std::string argument;               // as the command line named it: "COM3", or the path
  // "COM3", or the device path: as the log names the port.
  std::string name() const;
};
PortTarget ResolvePort(const PortArgument& port, const std::vector<ComPort>& list);
// Points the session at the resolved port.
void ApplyPortTarget(const PortTarget& target, PortSession& session);

// "A and B are the same port" when two targets open one device (a link and its target, a
// COMn and its device), each named as the command line gave it; else empty.
std::string SamePortTwice(const std::vector<PortTarget>& targets);

// Points the session at the port. COMn: the settings' port number, opened through the port
// list. --device PATH: that device, logged under its port-list number when it has one, else
// under its path.
void ApplyPortArgument(const PortArgument& port, PortSession& session);

}  // namespace lorvane::cli

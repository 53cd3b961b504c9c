// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// lorvane-cli ports: the port list, one "COMn  device" a line, in number order.

#include <cstdio>

#include "cli/commands.h"
#include "config/port_list.h"

namespace lorvane::cli {

int RunPorts(Args args) {
  if (WantsHelp(args)) {
    std::printf(
        "Usage: lorvane-cli ports\n\n"
        "Lists the serial ports as the port dialogs offer them, one \"COMn  device\" a line.\n"
        "LORVANE_SERIALCOMM=\"COM3=/dev/pts/4;COM5=/dev/ttyUSB0\" adds entries or replaces "
        "them.\n");
    return 0;
  }
  if (!args.empty()) {
    std::fprintf(stderr, "lorvane-cli ports: unexpected argument '%s'\nUsage: lorvane-cli ports\n",
                 args.front().c_str());
    return 2;
  }
  for (const ComPort& port : EnumerateComPorts()) std::printf("%s\n", port.itemText.c_str());
  return 0;
}

}  // namespace lorvane::cli

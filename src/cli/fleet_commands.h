// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// `download` and `test-print` on several ports at once: the logos are loaded and packed once,
// then every port runs its own job (see fleet_run.h), each log line led by its port, and a
// summary table ends the output. Exit status 0 only when every port did its job, 1 when any
// did not, 2 when two of the ports are one device.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/port_argument.h"
#include "cli/stall_limit.h"

namespace lorvane::cli {

struct DownloadOrder {
  std::vector<PortArgument> ports;
  std::vector<std::string> files;
  int modelIndex = 0;  // into kPrinterModels
  bool print = false;
  std::chrono::milliseconds stallLimit = kDefaultStallLimit;
  std::optional<uint32_t> width;
};

struct TestPrintOrder {
  std::vector<PortArgument> ports;
  int number = 0;
  std::chrono::milliseconds stallLimit = kDefaultStallLimit;
};

int RunFleetDownload(const DownloadOrder& order, const char* help);
int RunFleetTestPrint(const TestPrintOrder& order, const char* help);

}  // namespace lorvane::cli

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "serial/write_timeout.h"

namespace lorvane {

std::chrono::milliseconds WriteTimeoutPerByte(uint32_t baudRate) {
  if (baudRate == 0) return std::chrono::milliseconds{0};
  return std::chrono::milliseconds{19200 / baudRate};
}

}  // namespace lorvane

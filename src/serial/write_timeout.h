// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The write time-out that the line speed implies, the same on every platform.

#include <chrono>
#include <cstdint>

namespace lorvane {

// The write time-out per byte: 19200 / baudRate milliseconds, rounded down, so rates above
// 19200 have none (0). A rate of 0 has none either.
std::chrono::milliseconds WriteTimeoutPerByte(uint32_t baudRate);

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The termios side of the port: opening a tty for this program alone, setting its line,
// its modem lines and its queues, and the driver's error counters. Where a driver lacks a
// feature (a pseudo-terminal has no modem lines and no error counters) the call reports
// "not available" and the caller goes on without it.

#include <linux/serial.h>
#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>

#include "config/connection_settings.h"
#include "files/result.h"
#include "files/unique_fd.h"

namespace lorvane {

// Opens `path` for reading and writing without making it our controlling terminal, in
// non-blocking mode, and claims it for this program alone (TIOCEXCL and an exclusive lock,
// so a second open fails even for root). On failure, the error names the device and gives
// the system's error text.
Result<UniqueFd, std::string> OpenSerialDevice(const std::string& path);

// Gives up the claim of OpenSerialDevice before the descriptor closes, so the device can be
// opened again at once by anyone.
void ReleaseSerialDevice(int fd);

// Applies the line settings. False, the line unchanged, when a value has no termios form or
// the driver refuses the settings.
bool ConfigureLine(int fd, const ConnectionSettings& settings);

// Raises or drops DTR. Quietly does nothing where the driver has no modem lines.
void SetDtr(int fd, bool raised);

// DSR as the driver reports it; nothing when the driver has no modem lines.
std::optional<bool> DsrRaised(int fd);

// Bytes still waiting to go out; nothing when the driver cannot tell.
std::optional<int> OutputQueued(int fd);

// The driver's line-error counters; nothing when it has none.
std::optional<serial_icounter_struct> ErrorCounters(int fd);

// Line-error flags in the classic communication-error bits for what the counters gained
// between two readings: 0x01 input queue overrun, 0x02 hardware overrun, 0x04 parity error,
// 0x08 framing error, 0x10 break.
uint32_t LineErrorFlags(const serial_icounter_struct& before, const serial_icounter_struct& after);

// A descriptor that becomes readable, and stays so, once Signal() has run: the port's
// waits poll it beside the port so that closing the port can end them.
UniqueFd MakeWakeDescriptor();
void SignalWakeDescriptor(int fd);

}  // namespace lorvane

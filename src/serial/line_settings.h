// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// How the connection settings become the termios settings of a tty (write_timeout.h has the
// write time-out they imply). Pure functions: nothing here touches a device.
//
// The line runs raw (no echo, no line editing, no character translation), with the receiver
// on and the modem's carrier ignored. Parity errors are counted by the driver and the byte is
// kept as received (no INPCK), so what the printer sends reaches the log unchanged. RTS/CTS is
// CRTSCTS; XON/XOFF is IXON and IXOFF with DC1 and DC3. Linux has no DSR output flow: the
// block writer waits for DSR itself where the driver reports the modem lines.

#include <termios.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "config/connection_settings.h"

namespace lorvane {

inline constexpr cc_t kXonChar = 0x11;   // DC1: the far end may send again
inline constexpr cc_t kXoffChar = 0x13;  // DC3: the far end must pause

// The termios speed constant of a baud rate, or nothing for a rate the termios interface
// cannot express.
std::optional<speed_t> SpeedOfBaudRate(uint32_t baudRate);

// `current` with the line settings applied; nothing when a value cannot be set (a rate
// without a speed constant, data bits other than 5 to 8, a parity code other than 0 to 4,
// stop bits other than 0 and 2). Fields the settings do not name keep their values.
std::optional<termios> TermiosForSettings(const termios& current,
                                          const ConnectionSettings& settings);

}  // namespace lorvane

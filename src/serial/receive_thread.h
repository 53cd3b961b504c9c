// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The receive thread of an open port. It sleeps in the link's read (serial_link.h) until the
// port has bytes or is closing; each time the port has bytes it reads everything waiting (at
// most 2048 bytes: a longer burst ends there and the rest comes as the next one), applies
// the answer rules and shows the result. It ends when the link's read is woken for the close,
// or by itself when the device goes away; then it says so once in the log, on a line of its own, clears
// `connected` and sets the commands as after a Disconnect. It never waits for the
// user-interface thread.

#include <atomic>
#include <string>

#include "serial/port_session.h"
#include "serial/serial_link.h"

namespace lorvane {

struct ReceiveContext {
  SerialLink& link;  // stays open until the thread has been joined
  PortSessionLinks links;
  std::atomic<bool>& connected;
  std::string portName;  // as the log names the port: "COM3", or a device path
  std::string devicePath;
};

// The thread's body; it returns after the wake-up or once the device went away.
void ReceiveThread(ReceiveContext context);

// The log line of a port that went away, with the system's reason.
std::string PortLostLine(const std::string& portName, const std::string& devicePath,
                         const std::string& reason);

}  // namespace lorvane

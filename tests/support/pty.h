// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// A pseudo-terminal pair for tests of the serial link: the code under test opens
// devicePath() (the terminal side) as it would open a serial device, and the test plays the
// printer on the far end. Nothing here touches a real serial port.

#include <chrono>
#include <string>
#include <string_view>

namespace lorvane::testing_support {

class PseudoTerminal {
 public:
  // Fails the current test (and leaves farEnd() at -1) when no pair can be made.
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  const std::string& devicePath() const { return devicePath_; }
  int farEnd() const { return farEnd_; }

  // Sends bytes as the printer would, in one write.
  void Send(std::string_view bytes);

  // Reads what the terminal side wrote until `count` bytes have come or `limit` passes;
  // returns what came.
  std::string Receive(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));

  // Everything that arrives within `quiet` of the previous byte (or of the call), for at
  // most `limit` in all.
  std::string ReceiveUntilQuiet(std::chrono::milliseconds quiet = std::chrono::milliseconds(200),
                                std::chrono::milliseconds limit = std::chrono::seconds(10));

  // Closes the far end: the terminal side sees the device hang up.
  void HangUp();

 private:
  int farEnd_ = -1;
  std::string devicePath_;
};

}  // namespace lorvane::testing_support

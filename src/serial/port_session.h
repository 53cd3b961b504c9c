// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The one serial connection of the program: opening, configuring and closing the port
// (termios underneath), the receive thread that shows what the printer sends and applies
// the handshake answer rules, and the block writer through which every byte goes out.
// Every outcome is reported twice: a line in the log and text in status panes 0 to 2.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "config/connection_settings.h"
#include "serial/block_writer.h"
#include "serial/handshake_flags.h"
#include "terminal/command_enables.h"
#include "terminal/front_end.h"

namespace lorvane {

// What the session reports to and shares with the rest of the program.
struct PortSessionLinks {
  TerminalHost& host;         // log lines and status panes
  ResponseTimers& timers;     // the receive thread stops timer 3 when a '.' arrives
  CommandEnables& enables;    // the '.' rule and a lost port change them
  HandshakeFlags& handshake;  // the answer rules read and write these
  // Called by the receive thread when the device went away, after the commands were set.
  std::function<void()> lineLost = {};
  // Test seam: runs in OpenPort after the device opened and before a stop can reach the
  // port's waits. Empty in the program.
  std::function<void()> whileOpening = {};
};

class PortSession : public BlockWriter {
 public:
  explicit PortSession(PortSessionLinks links);
  // Closes an open port without logging (CloseQuietly) and joins the receive thread.
  ~PortSession() override;
  PortSession(const PortSession&) = delete;
  PortSession& operator=(const PortSession&) = delete;

  // Loads the settings from the settings store.
  void InitPortSession();

  // Opens COM<portNumber> (through the port list, or the device override), configures it,
  // starts the receive thread and raises DTR. True when all of that succeeded; false otherwise,
  // and the port is then closed. Logs its result either way. User-interface thread.
  bool OpenPort();

  // Wakes and joins the receive thread, drops DTR, purges and closes the port, beeps and logs
  // "Disconnection". What a write given up on (stalled, timed out, cancelled) left queued is
  // dropped first, so a line held by flow control cannot hold the close up, and the line
  // settings found at open are put back. The port is closed whatever happened.
  // User-interface thread.
  void ClosePort();

  // ClosePort without the log line: for the end of the program. Ends a write in progress.
  void CloseQuietly();

  // Ends a write in progress and the receive thread, as closing would, from any thread (a
  // stop request that the user-interface thread may be blocked in a write for). The session
  // counts as closed from then on, and every later write fails at once without a word; the
  // device is let go by the next ClosePort or CloseQuietly on the user-interface thread.
  // The stop is kept: a port that is opening when it comes, or opens later, is ended the
  // same way as soon as it is open.
  void Interrupt();

  // Maps the settings onto the open port. True when the port took them; false when no port
  // is open or it refused them. Shows the Base line in status pane 1 in every case.
  bool ApplyLineSettings();

  // The port is open (the receive thread clears this when the device goes away). Any thread.
  bool connected() const;

  // The in-memory settings; the dialogs edit them on the user-interface thread.
  ConnectionSettings& settings();
  const ConnectionSettings& settings() const;

  // Opens this device path instead of the one the port list maps COMn to (empty: none).
  // `shownAs` names the port in the log and the panes instead of "COMn" (empty: "COMn").
  void SetDeviceOverride(std::string devicePath, std::string shownAs = {});

  // Ends any later write that moves no byte for `limit` (0: none, the default) as a failed
  // write, with "The printer stopped reading: ..." in the log. Any thread.
  void SetStallLimit(std::chrono::milliseconds limit);

  // Why the last OpenPort failed ("/dev/ttyUSB0: Device or resource busy"); empty after a
  // successful one. For front ends that show more than the log line.
  std::string lastOpenError() const;

  // BlockWriter: one write at a time (a mutex), blocks until the bytes are out. A write the
  // write time-out cut short, or any other failure, shows "<CE-%u>" and is not complete.
  WriteOutcome WriteBlock(std::span<const uint8_t> bytes) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;  // the termios side
};

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// One open serial device: the platform's side of the port session. posix_port.cpp builds it
// on termios, poll() and an eventfd; win32_port.cpp on CreateFile("\\.\COMn"), the DCB,
// COMMTIMEOUTS and overlapped I/O with an event that closing sets. The session above it
// (port_session.cpp) and the receive thread decide what happens; a link only moves bytes,
// waits, and says why it stopped.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "config/connection_settings.h"
#include "files/result.h"

namespace lorvane {

// How a read ended.
struct LinkRead {
  size_t count = 0;    // bytes now in the buffer (0 to its size)
  bool woken = false;  // Wake() was called: the port is closing
  bool lost = false;   // the device went away; `reason` says how
  std::string reason;  // the system's text ("Input/output error"), or "the device hung up"
};

struct LinkWrite {
  size_t written = 0;    // bytes that went out
  bool stalled = false;  // no byte moved for the whole stall limit
  // Otherwise, when not every byte went out (the time-out, a wake-up, the driver): the
  // system's code, which the log shows as "<CE-%u>". 0 when all went out.
  uint32_t error = 0;
  bool complete() const { return !stalled && error == 0; }
};

class SerialLink {
 public:
  // Opens `device` for reading and writing by this program alone, with a write time-out of
  // `timeoutPerByte` for each byte of a write (0: none), fixed for as long as it is open.
  // On failure, the error names the device and gives the system's text
  // ("/dev/ttyUSB0: Device or resource busy").
  static Result<std::unique_ptr<SerialLink>, std::string> Open(
      const std::string& device, std::chrono::milliseconds timeoutPerByte);

  // Puts the line settings found at open back and gives the device up: nobody waits in it
  // any more when this runs.
  virtual ~SerialLink() = default;

  // Maps the settings onto the line: speed, data bits, parity, stop bits, flow control. False,
  // the line as it was, when a value has no form on this platform or the driver refuses it.
  virtual bool Configure(const ConnectionSettings& settings) = 0;

  // Raises or drops DTR; quietly nothing where the driver has no modem lines.
  virtual void SetDtr(bool raised) = 0;

  // Sleeps until the port has bytes, Wake() was called, or the device went away, then reads
  // what the port holds, up to `room.size()` bytes. The receive thread's one call.
  virtual LinkRead Read(std::span<uint8_t> room) = 0;

  // Sends `bytes` and returns once they are out on the line, or the write ended early: its
  // time-out ran out, no byte moved for `stallLimit` (0: never), Wake() was called, or the
  // driver failed. One writer at a time (the session holds its mutex around this).
  virtual LinkWrite Write(std::span<const uint8_t> bytes, std::chrono::milliseconds stallLimit) = 0;

  // From any thread: ends the reader's wait and a write under way, now and for every later
  // wait. Never blocks.
  virtual void Wake() = 0;

  // The line-error flags that came up since the last look, in the communication-error bits
  // (0x01 queue overrun, 0x02 hardware overrun, 0x04 parity, 0x08 framing, 0x10 break);
  // 0 where the driver does not tell.
  virtual uint32_t TakeLineErrors() = 0;

  // Discards what waits in both directions (and so ends a write held up by flow control).
  virtual void PurgeAll() = 0;
  // Discards only what waits to go out: what a write given up on left queued, which a line
  // held by flow control would otherwise hold the close up for.
  virtual void DiscardOutput() = 0;
  // Discards only what came in and was not read.
  virtual void PurgeInput() = 0;
};

}  // namespace lorvane

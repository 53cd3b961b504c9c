// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The printer's end of a pseudo-terminal. The program under test opens the other end, the
// device path, as it would open a serial port. The line is set raw once, so nothing is
// echoed or translated before the program configures it.

#include <string>

namespace lorvane::sim {

class PtyEndpoint {
 public:
  // Opens a new pseudo-terminal. On failure fd() is -1 and error() says why.
  PtyEndpoint();
  ~PtyEndpoint();
  PtyEndpoint(const PtyEndpoint&) = delete;
  PtyEndpoint& operator=(const PtyEndpoint&) = delete;

  int fd() const { return fd_; }
  const std::string& devicePath() const { return devicePath_; }
  const std::string& error() const { return error_; }

  // Closes the printer's end: the program sees the line hang up.
  void HangUp();

  // Holds the line with XOFF before anyone opens the device side: the program's output stays
  // stopped as long as it keeps XON/XOFF flow on. An empty string, or the reason it failed.
  std::string HoldWithXoff();

  // Writes all of `bytes`; false (with the reason in error()) when the line refused them.
  bool WriteAll(const void* bytes, size_t size);

 private:
  int fd_ = -1;
  std::string devicePath_;
  std::string error_;
};

// Makes `linkPath` a symbolic link to `target`. Only a free path, or a symbolic link to a
// pseudo-terminal (what an earlier run that was killed leaves behind), is taken; anything
// else there is refused and left as it is. Returns an empty string or the reason.
std::string MakeDeviceLink(const std::string& linkPath, const std::string& target);
// Removes `linkPath` if it is still a link to `target`.
void RemoveDeviceLink(const std::string& linkPath, const std::string& target);

}  // namespace lorvane::sim

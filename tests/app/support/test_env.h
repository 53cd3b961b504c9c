#pragma once
// Test surroundings: a fresh settings folder, and a pseudo-terminal that plays the printer's
// end of the line. Nothing here opens a real serial device.

#include <QTemporaryDir>

#include <chrono>
#include <string>

namespace lorvane::app::testing {

// Points XDG_CONFIG_HOME at a new empty folder and clears LORVANE_SERIALCOMM while it lives.
class ScopedSettingsHome {
 public:
  ScopedSettingsHome();
  ~ScopedSettingsHome();
  ScopedSettingsHome(const ScopedSettingsHome&) = delete;
  ScopedSettingsHome& operator=(const ScopedSettingsHome&) = delete;
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QByteArray oldHome_, oldSerialComm_;
  bool hadHome_, hadSerialComm_;
};

// A pseudo-terminal pair: the program opens devicePath(); the test reads and writes the
// far end. Empty devicePath() when none could be made.
class PtyPrinter {
 public:
  PtyPrinter();
  ~PtyPrinter();
  PtyPrinter(const PtyPrinter&) = delete;
  PtyPrinter& operator=(const PtyPrinter&) = delete;

  const std::string& devicePath() const { return devicePath_; }
  void Send(const std::string& bytes);
  // What arrives until nothing more comes for `quiet` (or `limit` passes).
  std::string ReceiveUntilQuiet(std::chrono::milliseconds quiet = std::chrono::milliseconds(300),
                                std::chrono::milliseconds limit = std::chrono::seconds(10));

 private:
  int farEnd_ = -1;
  std::string devicePath_;
};

}  // namespace lorvane::app::testing

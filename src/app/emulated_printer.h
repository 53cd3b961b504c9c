// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The emulated printer beside the window: lorvane-printer-sim started as a child process,
// its pseudo-terminal put first in the port list (as COM1, through LORVANE_SERIALCOMM), and
// stopped when this object goes. Printed logos land as PNG files in the folder given.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace lorvane::app {

inline constexpr int kEmulatedPrinterPort = 1;

class EmulatedPrinter {
 public:
  EmulatedPrinter() = default;
  // Stops the emulator (SIGTERM, then SIGKILL if it lingers).
  ~EmulatedPrinter();
  EmulatedPrinter(const EmulatedPrinter&) = delete;
  EmulatedPrinter& operator=(const EmulatedPrinter&) = delete;

  // Starts `program` with its printed logos going to `outDir` and waits for its device.
  // False with the reason in `error` when it cannot start or names no device in time;
  // nothing is left running then.
  bool Start(const QString& program, const QString& outDir, QString* error);

  // The device of the emulated line ("/dev/pts/N"); empty before a successful Start.
  const QString& devicePath() const { return devicePath_; }

  // The PNG files printed so far, in order (as the window's event loop reads them).
  const QStringList& printed() const { return printed_; }

  // Adds COM1 for the device to the port list of this process (after any entries already
  // in LORVANE_SERIALCOMM, so that it wins over them).
  void PutFirstInPortList() const;

  // Where lorvane-printer-sim is: beside `programDir` (installed), in the build tree's
  // sim folder, or on PATH; empty when none is found.
  static QString FindSimulator(const QString& programDir);

 private:
  QProcess process_;
  QString devicePath_;
  QStringList printed_;
};

}  // namespace lorvane::app

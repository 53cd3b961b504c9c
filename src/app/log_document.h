// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The document: the terminal log as a file. Open puts a file's bytes into the log; Save
// writes the log's bytes unchanged. The document remembers the file of the last Open or
// Save (Clear screen forgets it) and never asks to save.

#include <QString>

namespace lorvane::app {

class TerminalView;

class LogDocument {
 public:
  explicit LogDocument(TerminalView& view) : view_(view) {}

  // Clear screen: empties the log and forgets the file.
  void OnNewDocument();

  enum class OpenResult { Opened, TooLarge, Failed };
  // Replaces the log with the file's bytes (an empty file leaves the log as it was). A file
  // larger than the log can hold, or one that cannot be read, leaves the log untouched;
  // `error` then gets the system's reason.
  OpenResult ReadLogFile(const QString& path, QString* error);

  // Writes the log's bytes to `path` through the core's output writer (whole or not at all,
  // links followed, devices and FIFOs written in place, permissions kept); false with the
  // reason, the system's text included, in `error` on failure.
  bool WriteLogFile(const QString& path, QString* error);

  // The closing, clearing or opening never asks whether to save.
  bool SaveModified();

  const QString& pathName() const { return path_; }
  // The name the save dialog suggests.
  QString title() const;

 private:
  TerminalView& view_;
  QString path_;
};

}  // namespace lorvane::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The one output of a job on several ports at once. Every line names its port ("[COM3] ...")
// and goes out whole under one lock, so the lines of different ports never mix inside a
// line. Log lines go to standard output, messages to standard error. When standard error is
// a terminal, the transfers under way show below everything as a board of progress lines,
// one a port, taken away before any other text and drawn again at the next progress.

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace lorvane::cli {

class FleetConsole {
 public:
  // `progressOnTerminal`: draw the board (by default, when `err` is a terminal).
  explicit FleetConsole(std::FILE* out = stdout, std::FILE* err = stderr);
  FleetConsole(std::FILE* out, std::FILE* err, bool progressOnTerminal);
  FleetConsole(const FleetConsole&) = delete;
  FleetConsole& operator=(const FleetConsole&) = delete;

  // One line of the log, `line` without its line feed. Once a write to `out` fails (its
  // reader has gone), this and every later log line is dropped.
  void LogLine(std::string_view line);
  // One line on standard error.
  void ErrLine(std::string_view line);
  // Text of the command's own (the summary) on `out`, as it is.
  void Print(std::string_view text);

  // Row `row` of the board shows `text` from now on; EndProgress takes it off the board.
  void ShowProgress(size_t row, std::string text);
  void EndProgress(size_t row);

 private:
  void EraseBoard();  // holding mutex_
  void DrawBoard();   // holding mutex_

  std::FILE* out_;
  std::FILE* err_;
  const bool board_;
  std::mutex mutex_;
  std::map<size_t, std::string> rows_;  // the progress lines, in port order
  size_t linesDrawn_ = 0;               // board lines on the terminal now
  bool outClosed_ = false;
};

}  // namespace lorvane::cli

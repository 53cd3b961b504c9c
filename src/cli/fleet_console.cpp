// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "cli/fleet_console.h"

#include "cli/console.h"

namespace lorvane::cli {

// Standard error is tested for a terminal once, here; board_ is const, so that choice holds for
// the console's whole life.
FleetConsole::FleetConsole(std::FILE* out, std::FILE* err)
    : FleetConsole(out, err, IsTerminal(err)) {}

FleetConsole::FleetConsole(std::FILE* out, std::FILE* err, bool progressOnTerminal)
    : out_(out), err_(err), board_(progressOnTerminal) {}

void FleetConsole::LogLine(std::string_view line) {
  std::lock_guard lock(mutex_);
  // A closed log drops the line before EraseBoard, so the progress board stays on screen.
  if (outClosed_) return;
  // The line lands where the board began. The board is not drawn again until the next ShowProgress
  // or EndProgress.
  EraseBoard();
  // The steps short-circuit: a short fwrite skips the line feed and the flush, and any failure
  // marks `out` closed.
  const bool written = std::fwrite(line.data(), 1, line.size(), out_) == line.size() &&
                       std::fputc('\n', out_) != EOF && std::fflush(out_) == 0;
  if (!written) outClosed_ = true;  // nobody reads the log any more; the jobs go on
}

void FleetConsole::ErrLine(std::string_view line) {
  std::lock_guard lock(mutex_);
  EraseBoard();
  std::fprintf(err_, "%.*s\n", int(line.size()), line.data());
  std::fflush(err_);
}

void FleetConsole::Print(std::string_view text) {
  std::lock_guard lock(mutex_);
  EraseBoard();
  // Print does not check outClosed_, so it still writes after a failed log line; its own failure
  // sets the flag too.
  if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() || std::fflush(out_) != 0)
    outClosed_ = true;
}

void FleetConsole::ShowProgress(size_t row, std::string text) {
  if (!board_) return;
  std::lock_guard lock(mutex_);
  // A new row goes into the map in key order, and a known row only changes its text. The whole
  // board is then erased and drawn again below any text printed since.
  rows_[row] = std::move(text);
  EraseBoard();
  DrawBoard();
}

void FleetConsole::EndProgress(size_t row) {
  if (!board_) return;
  std::lock_guard lock(mutex_);
  // An unknown row changes nothing on screen.
  if (rows_.erase(row) == 0) return;
  EraseBoard();
  DrawBoard();
}

// Up to the board's first line and clear to the end of the screen: the cursor ends where
// the board began.
void FleetConsole::EraseBoard() {
  // Zero means no board lines are on the terminal, for example right after an earlier erase, so
  // the cursor must not move.
  if (linesDrawn_ == 0) return;
  std::fprintf(err_, "\x1b[%zuA\r\x1b[J", linesDrawn_);
  std::fflush(err_);
  linesDrawn_ = 0;
}

void FleetConsole::DrawBoard() {
  // Each line is cut to one column less than the terminal width, for example 79 characters on 80
  // columns. Each row then takes exactly one terminal line, and linesDrawn_ matches what
  // EraseBoard moves up over.
  const size_t width = TerminalColumns(err_) - 1;
  for (const auto& [row, text] : rows_) {
    const std::string_view shown = std::string_view(text).substr(0, width);
    std::fprintf(err_, "%.*s\n", int(shown.size()), shown.data());
  }
  std::fflush(err_);
  linesDrawn_ = rows_.size();
}

}  // namespace lorvane::cli

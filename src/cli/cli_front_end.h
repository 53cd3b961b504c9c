// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The command-line tool's front end: terminal text goes to standard output as the log
// would show it (carriage returns dropped, status panes not shown), message boxes go to
// standard error, and the questions are answered from a script set up by the command. It has
// no bell: the beep of a closing port stays silent.

#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli/transfer_meter.h"
#include "terminal/front_end.h"

namespace lorvane::cli {

class CliFrontEnd : public TerminalHost, public UserQuestions, public ProgressDisplay {
 public:
  // Writes terminal text to `out` and messages to `err`; neither is closed here.
  explicit CliFrontEnd(std::FILE* out = stdout, std::FILE* err = stderr) : out_(out), err_(err) {}

  // TerminalHost
  // Writes to `out`; when that fails (its reader has gone), drops this and all later text.
  void ShowProgramText(std::string_view chars) override;
  void ShowProgramLine(std::string_view chars) override;
  void SetStatusPaneText(int pane, std::string_view text) override;
  // On standard error, one line, away from the listing on standard output.
  void ShowWarning(std::string_view line) override;

  // UserQuestions
  // Answers with the queued paths in order, then Cancel.
  std::optional<std::string> ChooseImageFile(const std::string& previousPath) override;
  // Prints the message's one-line form (else its text) without its leading and trailing
  // CR/LF framing, one line.
  void ShowMessage(const UserMessage& message) override;
  bool AskYesNo(const UserMessage& question) override;
  // The logo number set with SetLogoNumber, or Cancel.
  std::optional<int> AskLogoNumber() override { return logoNumber_; }

  // ProgressDisplay: on standard error, only when that is a terminal, a line with the bytes
  // sent, the rate and the time left, drawn where the cursor stands and taken away again
  // (before any terminal text, and at the end), so the log reads as without it.
  void OpenProgress() override;
  void SetProgress(int percent, uint64_t sentBytes, uint64_t totalBytes) override;
  void CloseProgress() override;

  // The clock of the progress line (tests set their own).
  using Clock = TransferMeter::Clock;
  void SetClock(std::function<Clock::time_point()> clock) { clock_ = std::move(clock); }

  // The script.
  void QueueImageFiles(const std::vector<std::string>& paths);
  void SetYesNoAnswer(bool yes) { yesNoAnswer_ = yes; }
  void SetLogoNumber(int number) { logoNumber_ = number; }

  int messagesShown() const { return messagesShown_; }
  // The queued paths not asked for yet (a run that ended early leaves some).
  const std::deque<std::string>& imageFilesLeft() const { return imageFiles_; }

 private:
  // Writes terminal text to `out_` without its carriage returns. Holding mutex_.
  void WriteOut(std::string_view chars);
  // One line on `err_`, after taking the progress line away.
  void WriteErrLine(const std::string& line);
  // Takes the progress line off the terminal, if one is there. Holding mutex_.
  void EraseProgress();

  std::FILE* out_;
  std::FILE* err_;
  std::mutex mutex_;      // terminal text and progress come from several threads
  bool midLine_ = false;  // the last character written to `out_` was not a line feed
  std::function<Clock::time_point()> clock_ = [] { return Clock::now(); };
  std::optional<TransferMeter> meter_;  // while a transfer shows its progress
  size_t progressShown_ = 0;            // characters of the progress line on the terminal
  std::deque<std::string> imageFiles_;
  bool yesNoAnswer_ = false;
  std::optional<int> logoNumber_;
  bool outClosed_ = false;  // a write to `out` failed: the log is dropped from then on
  int messagesShown_ = 0;
};

// `text` without the carriage returns and line feeds around it.
std::string TrimLineBreaks(std::string_view text);

}  // namespace lorvane::cli

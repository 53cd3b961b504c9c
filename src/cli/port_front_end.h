// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The front end of one port in a job on several ports: the terminal text of its station goes
// to the shared console one whole line at a time, each line led by the port's name in
// brackets; its messages go to standard error the same way; its progress is its row of the
// console's board. The print prompt and the logo number are answered from a script, as the
// single-port commands answer them.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "cli/fleet_console.h"
#include "cli/transfer_meter.h"
#include "terminal/front_end.h"

namespace lorvane::cli {

class PortFrontEnd : public TerminalHost, public UserQuestions, public ProgressDisplay {
 public:
  // `row` is the port's place in the board; `name` leads its lines as "[name] ", its control
  // characters escaped.
  PortFrontEnd(FleetConsole& console, size_t row, const std::string& name);

  // TerminalHost. Text is held until its line is complete.
  void ShowProgramText(std::string_view chars) override;
  void ShowProgramLine(std::string_view chars) override;
  void SetStatusPaneText(int, std::string_view) override {}
  void ShowWarning(std::string_view line) override;

  // UserQuestions: no files are chosen here (the logos were loaded before), the print
  // prompt and the logo number come from the script.
  std::optional<std::string> ChooseImageFile(const std::string&) override { return std::nullopt; }
  void ShowMessage(const UserMessage& message) override;
  bool AskYesNo(const UserMessage&) override { return yesNoAnswer_; }
  std::optional<int> AskLogoNumber() override { return logoNumber_; }

  // ProgressDisplay, as the port's row of the board.
  void OpenProgress() override;
  void SetProgress(int percent, uint64_t sentBytes, uint64_t totalBytes) override;
  void CloseProgress() override;

  void SetYesNoAnswer(bool yes) { yesNoAnswer_ = yes; }
  void SetLogoNumber(int number) { logoNumber_ = number; }

  // A line on standard error about this port ("[COM3] TEXT").
  void ErrLine(std::string_view text);
  // Shows the text of a line not yet ended, as a line of its own.
  void FlushLine();

 private:
  void AppendText(std::string_view chars);  // holding mutex_
  void EmitPending();                       // holding mutex_

  FleetConsole& console_;
  const size_t row_;
  const std::string tag_;  // "[COM3] "
  std::mutex mutex_;       // the receive thread and the download worker both post text
  std::string pending_;    // the line not yet ended
  std::optional<TransferMeter> meter_;
  bool yesNoAnswer_ = false;
  std::optional<int> logoNumber_;
};

}  // namespace lorvane::cli

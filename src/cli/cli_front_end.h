#pragma once
// The command-line tool's front end: terminal text goes to standard output as the log
// would show it (carriage returns dropped, status panes not shown), message boxes go to
// standard error, and the questions are answered from a script set up by the command.

#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "terminal/front_end.h"

namespace lorvane::cli {

class CliFrontEnd : public TerminalHost, public UserQuestions, public ProgressDisplay {
 public:
  // Writes terminal text to `out` and messages to `err`; neither is closed here.
  explicit CliFrontEnd(std::FILE* out = stdout, std::FILE* err = stderr) : out_(out), err_(err) {}

  // TerminalHost
  // Writes to `out`; when that fails (its reader has gone), drops this and all later text.
  void ShowProgramText(std::string_view chars) override;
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

  // ProgressDisplay: a percentage line on standard error, only when that is a terminal.
  void OpenProgress() override;
  void SetProgress(int percent) override;
  void CloseProgress() override;

  // The script.
  void QueueImageFiles(const std::vector<std::string>& paths);
  void SetYesNoAnswer(bool yes) { yesNoAnswer_ = yes; }
  void SetLogoNumber(int number) { logoNumber_ = number; }

  int messagesShown() const { return messagesShown_; }
  // The queued paths not asked for yet (a run that ended early leaves some).
  const std::deque<std::string>& imageFilesLeft() const { return imageFiles_; }

 private:
  std::FILE* out_;
  std::FILE* err_;
  std::deque<std::string> imageFiles_;
  bool yesNoAnswer_ = false;
  std::optional<int> logoNumber_;
  bool showProgress_ = false;  // set by OpenProgress, from the download worker
  bool outClosed_ = false;     // a write to `out` failed: the log is dropped from then on
  int messagesShown_ = 0;
};

// `text` without the carriage returns and line feeds around it.
std::string TrimLineBreaks(std::string_view text);

}  // namespace lorvane::cli

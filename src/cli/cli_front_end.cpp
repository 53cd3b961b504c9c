// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "cli/cli_front_end.h"

#include "cli/console.h"

namespace lorvane::cli {

std::string TrimLineBreaks(std::string_view text) {
  const auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
  while (!text.empty() && isBreak(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBreak(text.back())) text.remove_suffix(1);
  return std::string(text);
}

void CliFrontEnd::ShowProgramText(std::string_view chars) {
  std::lock_guard lock(mutex_);
  WriteOut(chars);
}

void CliFrontEnd::ShowProgramLine(std::string_view chars) {
  std::lock_guard lock(mutex_);
  if (midLine_) WriteOut("\n");
  WriteOut(chars);
}

void CliFrontEnd::WriteOut(std::string_view chars) {
  if (outClosed_) return;
  std::string shown;
  shown.reserve(chars.size());
  for (char c : chars)
    if (c != '\r') shown.push_back(c);
  if (shown.empty()) return;
  EraseProgress();  // the log may share the terminal; the next progress draws a new line
  // Once nobody reads the log any more, the rest of it is dropped; the job goes on.
  if (std::fwrite(shown.data(), 1, shown.size(), out_) != shown.size() || std::fflush(out_) != 0)
    outClosed_ = true;
  midLine_ = shown.back() != '\n';
}

void CliFrontEnd::SetStatusPaneText(int, std::string_view) {}

void CliFrontEnd::ShowWarning(std::string_view line) {
  WriteErrLine(TrimLineBreaks(line));
}

std::optional<std::string> CliFrontEnd::ChooseImageFile(const std::string&) {
  if (imageFiles_.empty()) return std::nullopt;
  std::string path = std::move(imageFiles_.front());
  imageFiles_.pop_front();
  return path;
}

void CliFrontEnd::ShowMessage(const UserMessage& message) {
  ++messagesShown_;
  WriteErrLine(TrimLineBreaks(message.oneLine.empty() ? message.text : message.oneLine));
}

void CliFrontEnd::WriteErrLine(const std::string& line) {
  std::lock_guard lock(mutex_);
  EraseProgress();  // a message never lands inside the progress line
  std::fprintf(err_, "%s\n", line.c_str());
  std::fflush(err_);
}

bool CliFrontEnd::AskYesNo(const UserMessage&) {
  return yesNoAnswer_;
}

void CliFrontEnd::OpenProgress() {
  std::lock_guard lock(mutex_);
  meter_.reset();
  if (IsTerminal(err_)) meter_.emplace(clock_());
}

void CliFrontEnd::SetProgress(int, uint64_t sentBytes, uint64_t totalBytes) {
  std::lock_guard lock(mutex_);
  if (!meter_) return;
  const std::optional<std::string> text = meter_->Update(sentBytes, totalBytes, clock_());
  if (!text) return;
  EraseProgress();
  const std::string line = " " + *text;
  std::fputs(line.c_str(), err_);
  std::fflush(err_);
  progressShown_ = line.size();
}

void CliFrontEnd::CloseProgress() {
  std::lock_guard lock(mutex_);
  EraseProgress();
  meter_.reset();
}

// Back over the line, blanks over it, and back again: the cursor ends where the line began.
void CliFrontEnd::EraseProgress() {
  if (progressShown_ == 0) return;
  const std::string back(progressShown_, '\b');
  const std::string erase = back + std::string(progressShown_, ' ') + back;
  std::fputs(erase.c_str(), err_);
  std::fflush(err_);
  progressShown_ = 0;
}

void CliFrontEnd::QueueImageFiles(const std::vector<std::string>& paths) {
  imageFiles_.insert(imageFiles_.end(), paths.begin(), paths.end());
}

}  // namespace lorvane::cli

#include "cli/cli_front_end.h"

#include <unistd.h>

namespace lorvane::cli {

std::string TrimLineBreaks(std::string_view text) {
  const auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
  while (!text.empty() && isBreak(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBreak(text.back())) text.remove_suffix(1);
  return std::string(text);
}

void CliFrontEnd::ShowProgramText(std::string_view chars) {
  if (outClosed_) return;
  std::string shown;
  shown.reserve(chars.size());
  for (char c : chars)
    if (c != '\r') shown.push_back(c);
  // Once nobody reads the log any more, the rest of it is dropped; the job goes on.
  if (std::fwrite(shown.data(), 1, shown.size(), out_) != shown.size() || std::fflush(out_) != 0)
    outClosed_ = true;
}

void CliFrontEnd::SetStatusPaneText(int, std::string_view) {}

void CliFrontEnd::ShowWarning(std::string_view line) {
  std::fprintf(err_, "%s\n", TrimLineBreaks(line).c_str());
  std::fflush(err_);
}

std::optional<std::string> CliFrontEnd::ChooseImageFile(const std::string&) {
  if (imageFiles_.empty()) return std::nullopt;
  std::string path = std::move(imageFiles_.front());
  imageFiles_.pop_front();
  return path;
}

void CliFrontEnd::ShowMessage(const UserMessage& message) {
  ++messagesShown_;
  const std::string text = TrimLineBreaks(message.oneLine.empty() ? message.text : message.oneLine);
  std::fprintf(err_, "%s\n", text.c_str());
  std::fflush(err_);
}

bool CliFrontEnd::AskYesNo(const UserMessage&) {
  return yesNoAnswer_;
}

// The progress calls all come from the download worker, one after the other.
void CliFrontEnd::OpenProgress() {
  showProgress_ = ::isatty(::fileno(err_)) == 1;
}

void CliFrontEnd::SetProgress(int percent) {
  if (!showProgress_) return;
  std::fprintf(err_, "\rDownloading... %3d%%", percent);
  std::fflush(err_);
}

void CliFrontEnd::CloseProgress() {
  if (showProgress_) std::fprintf(err_, "\r%*s\r", 20, "");
  showProgress_ = false;
}

void CliFrontEnd::QueueImageFiles(const std::vector<std::string>& paths) {
  imageFiles_.insert(imageFiles_.end(), paths.begin(), paths.end());
}

}  // namespace lorvane::cli

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "cli/port_front_end.h"

#include "cli/cli_front_end.h"
#include "imaging/image_error.h"

namespace lorvane::cli {

// Control characters in the name show escaped, as in file names: a newline in a device path
// must not split every line it leads.
PortFrontEnd::PortFrontEnd(FleetConsole& console, size_t row, const std::string& name)
    : console_(console), row_(row), tag_("[" + PrintableName(name) + "] ") {}

void PortFrontEnd::ShowProgramText(std::string_view chars) {
  std::lock_guard lock(mutex_);
  AppendText(chars);
}

void PortFrontEnd::ShowProgramLine(std::string_view chars) {
  std::lock_guard lock(mutex_);
  if (!pending_.empty()) EmitPending();
  AppendText(chars);
}

// Carriage returns are dropped, as the single-port log drops them; every line feed sends
// the line it ends.
void PortFrontEnd::AppendText(std::string_view chars) {
  for (const char c : chars) {
    if (c == '\n') {
      EmitPending();
    } else if (c != '\r') {
      pending_.push_back(c);
    }
  }
}

void PortFrontEnd::EmitPending() {
  // An empty line gets the name alone, without a space at its end.
  console_.LogLine(pending_.empty() ? tag_.substr(0, tag_.size() - 1) : tag_ + pending_);
  pending_.clear();
}

void PortFrontEnd::FlushLine() {
  std::lock_guard lock(mutex_);
  if (!pending_.empty()) EmitPending();
}

void PortFrontEnd::ShowWarning(std::string_view line) {
  ErrLine(TrimLineBreaks(line));
}

void PortFrontEnd::ShowMessage(const UserMessage& message) {
  ErrLine(TrimLineBreaks(message.oneLine.empty() ? message.text : message.oneLine));
}

void PortFrontEnd::ErrLine(std::string_view text) {
  console_.ErrLine(tag_ + std::string(text));
}

void PortFrontEnd::OpenProgress() {
  std::lock_guard lock(mutex_);
  meter_.emplace(TransferMeter::Clock::now());
}

void PortFrontEnd::SetProgress(int, uint64_t sentBytes, uint64_t totalBytes) {
  std::lock_guard lock(mutex_);
  if (!meter_) return;
  const auto text = meter_->Update(sentBytes, totalBytes, TransferMeter::Clock::now());
  if (text) console_.ShowProgress(row_, tag_ + *text);
}

void PortFrontEnd::CloseProgress() {
  std::lock_guard lock(mutex_);
  meter_.reset();
  console_.EndProgress(row_);
}

}  // namespace lorvane::cli

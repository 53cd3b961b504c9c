// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "support/protocol_fakes.h"

#include <thread>

namespace lorvane::testing_support {

void RecordingHost::ShowProgramText(std::string_view chars) {
  std::lock_guard lock(mutex_);
  log_.append(chars);
}

// A break goes in only when the log already holds text that does not end in '\n', so an empty log
// or a finished line gets none. For example, log "abc" then line "x" gives "abc\nx", and "x" stays
// unbroken until more comes.
void RecordingHost::ShowProgramLine(std::string_view chars) {
  std::lock_guard lock(mutex_);
  if (!log_.empty() && log_.back() != '\n') log_.push_back('\n');
  log_.append(chars);
}

void RecordingHost::SetStatusPaneText(int pane, std::string_view text) {
  std::lock_guard lock(mutex_);
  // Every call is kept, repeats included, so PaneTexts can give each text a pane was set to, in
  // order, not just the latest.
  panes_.emplace_back(pane, std::string(text));
}

std::string RecordingHost::Log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::vector<std::string> RecordingHost::PaneTexts(int pane) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  for (const auto& [p, text] : panes_) {
    if (p == pane) texts.push_back(text);
  }
  return texts;
}

void ManualTimers::StartTimer(int id, std::chrono::milliseconds period) {
  std::lock_guard lock(mutex_);
  // A start on an id that already runs replaces its period and still counts as a start, so
  // StartCount also counts restarts; StopTimer leaves the count alone.
  running_[id] = period;
  ++starts_[id];
}

void ManualTimers::StopTimer(int id) {
  std::lock_guard lock(mutex_);
  running_.erase(id);
}

bool ManualTimers::Running(int id) const {
  std::lock_guard lock(mutex_);
  return running_.contains(id);
}

std::optional<std::chrono::milliseconds> ManualTimers::Period(int id) const {
  std::lock_guard lock(mutex_);
  const auto it = running_.find(id);
  if (it == running_.end()) return std::nullopt;
  return it->second;
}

int ManualTimers::StartCount(int id) const {
  std::lock_guard lock(mutex_);
  const auto it = starts_.find(id);
  return it == starts_.end() ? 0 : it->second;
}

void RecordingProgress::OpenProgress() {
  std::lock_guard lock(mutex_);
  ++opened_;
}

void RecordingProgress::SetProgress(int percent, uint64_t, uint64_t) {
  std::lock_guard lock(mutex_);
  positions_.push_back(percent);
}

void RecordingProgress::CloseProgress() {
  std::lock_guard lock(mutex_);
  ++closed_;
}

std::vector<int> RecordingProgress::Positions() const {
  std::lock_guard lock(mutex_);
  return positions_;
}

int RecordingProgress::Opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

int RecordingProgress::Closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

std::optional<std::string> ScriptedQuestions::ChooseImageFile(const std::string&) {
  std::lock_guard lock(mutex_);
  // Files are handed out once each, in order; after the last, or when the list is empty, every
  // call answers nullopt as a Cancel would.
  if (nextFile_ >= files.size()) return std::nullopt;
  return files[nextFile_++];
}

void ScriptedQuestions::ShowMessage(const UserMessage& message) {
  std::lock_guard lock(mutex_);
  messages_.push_back(message.text);
}

bool ScriptedQuestions::AskYesNo(const UserMessage& question) {
  {
    std::lock_guard lock(mutex_);
    yesNo_.push_back(question.text);
  }
  // The question is recorded under the lock, but the hook runs after the lock is released, so it
  // may call Messages(), YesNoQuestions() or another locking member without deadlock. printAnswer
  // is read after the hook, so the hook can still change the answer.
  if (beforeYesNo) beforeYesNo();
  return printAnswer;
}

bool ScriptedQuestions::AskSerialPortSetting(SerialSettingForm& form) {
  // An empty script answers Cancel (false) and leaves the form untouched.
  return serialSetting ? serialSetting(form) : false;
}

bool ScriptedQuestions::AskNewConnection(NewConnectionForm& form) {
  // Counted before the script runs, so unscripted asks are counted too.
  ++newConnectionAsked;
  return newConnection ? newConnection(form) : false;
}

std::optional<int> ScriptedQuestions::AskLogoNumber() {
  return logoNumber;
}

std::vector<std::string> ScriptedQuestions::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::vector<std::string> ScriptedQuestions::YesNoQuestions() const {
  std::lock_guard lock(mutex_);
  return yesNo_;
}

WriteOutcome RecordingWriter::WriteBlock(std::span<const uint8_t> bytes) {
  std::function<void()> before;
  size_t index = 0;
  {
    std::unique_lock lock(mutex_);
    // The index is the number of blocks recorded so far, which is the number that FailFrom and
    // BeforeWrite count by.
    index = blocks_.size();
    if (allowed_) {
      // With a gate set, each write waits for a permit and uses one; with no gate (allowed_ empty)
      // writes go straight on.
      gateOpened_.wait(lock, [&] { return *allowed_ > 0; });
      --*allowed_;
    }
    if (const auto it = beforeWrite_.find(index); it != beforeWrite_.end()) before = it->second;
  }
  // The action is copied out under the lock and run without it, so it may call Release, Blocks or
  // any other member of this writer.
  if (before) before();
  std::lock_guard lock(mutex_);
  // For example, FailFrom(2, 3) with 5-byte blocks: writes 0 and 1 are recorded whole and report
  // {true, 5}; write 2 and every later one records its first 3 bytes and reports {false, 3}. A
  // partialBytes beyond the block is cut to the block's size.
  if (failAt_ && index >= *failAt_) {
    const size_t gone = std::min(partialBytes_, bytes.size());
    blocks_.emplace_back(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(gone));
    return {false, gone};
  }
  blocks_.emplace_back(bytes.begin(), bytes.end());
  return {true, bytes.size()};
}

std::vector<std::vector<uint8_t>> RecordingWriter::Blocks() const {
  std::lock_guard lock(mutex_);
  return blocks_;
}

size_t RecordingWriter::BlockCount() const {
  std::lock_guard lock(mutex_);
  return blocks_.size();
}

void RecordingWriter::FailFrom(size_t failAt, size_t partialBytes) {
  std::lock_guard lock(mutex_);
  failAt_ = failAt;
  partialBytes_ = partialBytes;
}

void RecordingWriter::Gate(size_t writesAllowed) {
  std::lock_guard lock(mutex_);
  // This sets the permits outright, replacing any left over; Release adds to them instead.
  allowed_ = writesAllowed;
}

void RecordingWriter::Release(size_t moreWrites) {
  {
    std::lock_guard lock(mutex_);
    // With no gate set, this starts one at 0, so Release(n) before Gate leaves writes gated with n
    // permits.
    allowed_ = allowed_.value_or(0) + moreWrites;
  }
  // Notifying after the lock is released lets a woken writer take the mutex at once.
  gateOpened_.notify_all();
}

void RecordingWriter::BeforeWrite(size_t index, std::function<void()> action) {
  std::lock_guard lock(mutex_);
  beforeWrite_[index] = std::move(action);
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // done is tried before the deadline is checked, so it runs at least once even with a zero limit.
  // False comes only when done still fails on a check made after the deadline has passed.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace lorvane::testing_support

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Stand-ins for a front end and a port, for driving the download run and the logo station
// without a window: they record what the core asked for, thread-safely, since the download
// worker calls them from its own thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "serial/block_writer.h"
#include "terminal/front_end.h"

namespace lorvane::testing_support {

// The log as the terminal would show it, and every status pane text in order.
class RecordingHost : public TerminalHost {
 public:
  void ShowProgramText(std::string_view chars) override;
  void ShowProgramLine(std::string_view chars) override;
  void SetStatusPaneText(int pane, std::string_view text) override;

  void Beep() override { ++beeps_; }

  std::string Log() const;
  std::vector<std::string> PaneTexts(int pane) const;
  int Beeps() const { return beeps_; }

 private:
  mutable std::mutex mutex_;
  std::atomic<int> beeps_{0};
  std::string log_;
  std::vector<std::pair<int, std::string>> panes_;
};

// Timers that only remember which ones run; the test delivers the ticks itself.
class ManualTimers : public ResponseTimers {
 public:
  void StartTimer(int id, std::chrono::milliseconds period) override;
  void StopTimer(int id) override;

  bool Running(int id) const;
  std::optional<std::chrono::milliseconds> Period(int id) const;
  int StartCount(int id) const;

 private:
  mutable std::mutex mutex_;
  std::map<int, std::chrono::milliseconds> running_;
  std::map<int, int> starts_;
};

class RecordingProgress : public ProgressDisplay {
 public:
  void OpenProgress() override;
  void SetProgress(int percent, uint64_t sentBytes, uint64_t totalBytes) override;
  void CloseProgress() override;

  std::vector<int> Positions() const;
  int Opened() const;
  int Closed() const;

 private:
  mutable std::mutex mutex_;
  std::vector<int> positions_;
  int opened_ = 0, closed_ = 0;
};

// Answers every question from fields the test sets.
class ScriptedQuestions : public UserQuestions {
 public:
  std::optional<std::string> ChooseImageFile(const std::string& previousPath) override;
  void ShowMessage(const UserMessage& message) override;
  bool AskYesNo(const UserMessage& question) override;
  void WithdrawYesNo() override { ++yesNoWithdrawn; }
  bool AskSerialPortSetting(SerialSettingForm& form) override;
  bool AskNewConnection(NewConnectionForm& form) override;
  std::optional<int> AskLogoNumber() override;

  // Scripts.
  std::vector<std::string> files;  // handed out in order, then Cancel
  std::atomic<bool> printAnswer{false};
  std::function<void()> beforeYesNo;  // runs on the asking thread before the answer
  std::function<bool(SerialSettingForm&)> serialSetting;  // empty: Cancel
  std::function<bool(NewConnectionForm&)> newConnection;  // empty: Cancel
  std::optional<int> logoNumber;

  // What was asked.
  std::atomic<int> newConnectionAsked{0};
  std::atomic<int> yesNoWithdrawn{0};
  std::vector<std::string> Messages() const;
  std::vector<std::string> YesNoQuestions() const;

 private:
  mutable std::mutex mutex_;
  size_t nextFile_ = 0;
  std::vector<std::string> messages_;
  std::vector<std::string> yesNo_;
};

// A port that records every block, and fails on request: from write number `failAt` on
// (counting from 0), each write reports `partialBytes` of its bytes as gone out.
class RecordingWriter : public BlockWriter {
 public:
  WriteOutcome WriteBlock(std::span<const uint8_t> bytes) override;

  std::vector<std::vector<uint8_t>> Blocks() const;
  size_t BlockCount() const;
  void FailFrom(size_t failAt, size_t partialBytes = 0);
  // Each write waits until Release() lets this many more writes through (none: no gate).
  void Gate(size_t writesAllowed);
  void Release(size_t moreWrites);
  // Runs `action` just before write number `index` (from the writing thread).
  void BeforeWrite(size_t index, std::function<void()> action);

 private:
  mutable std::mutex mutex_;
  std::condition_variable gateOpened_;
  std::vector<std::vector<uint8_t>> blocks_;
  std::optional<size_t> failAt_;
  size_t partialBytes_ = 0;
  std::optional<size_t> allowed_;
  std::map<size_t, std::function<void()>> beforeWrite_;
};

// Polls `done` until it holds or `limit` passes; true when it held. For waiting on threads,
// never for measuring time.
bool WaitFor(const std::function<bool()>& done,
             std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace lorvane::testing_support

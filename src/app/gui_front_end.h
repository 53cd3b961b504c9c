// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The window's side of the core's front-end interfaces: terminal text, status panes, the two
// response timers, the progress window and every modal question. Calls from the receive
// thread or the download worker are carried over to the user-interface thread: text and
// timer stops are queued and return at once; a status pane and the opening of the progress
// window wait until the user-interface thread has done them. The Yes/No prompt of a worker
// is modal to nothing: the window goes on while the worker waits for that prompt's own
// answer, and a prompt withdrawn by a newer run closes as No.
//
// At shutdown, Shutdown() releases every waiting worker (a prompt then counts as No) before
// the station joins its threads, so the user-interface thread never joins a thread that
// waits for it.

#include <QObject>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/download_progress_dialog.h"
#include "terminal/front_end.h"

class QTimer;
class QWidget;

namespace lorvane::app {

class TerminalView;
class StatusPanes;

// The window's answers to the modal questions; each can be replaced (the tests script them).
struct DialogHooks {
  std::function<std::optional<std::string>(const std::string& previousPath)> chooseImageFile;
  std::function<std::vector<std::string>()> chooseImageFiles;  // empty: Cancel
  std::function<void(const UserMessage&)> showMessage;
  // The print prompt answered at once on the user-interface thread, as a script answers it.
  // Empty (the default): the real prompt, which answers when the user does.
  std::function<bool(const UserMessage&)> askYesNo;
  std::function<bool(SerialSettingForm&)> askSerialPortSetting;
  std::function<bool(NewConnectionForm&)> askNewConnection;
  std::function<std::optional<int>()> askLogoNumber;
};

class GuiFrontEnd : public QObject,
                    public TerminalHost,
                    public ResponseTimers,
                    public ProgressDisplay,
                    public UserQuestions {
  Q_OBJECT
 public:
  // Lives on the thread that creates it, which must be the user-interface thread.
  GuiFrontEnd(TerminalView& view, StatusPanes& panes);
  ~GuiFrontEnd() override;

  // Where timer ticks go (the station's tick entry point).
  void SetTickHandler(std::function<void(int timerId)> onTick) { onTick_ = std::move(onTick); }

  // Releases every call that waits for the user-interface thread, now and later.
  void Shutdown();

  // The real dialogs; replace single entries to script them.
  DialogHooks& hooks() { return hooks_; }

  bool TimerActive(int id) const;
  DownloadProgressDialog* progressDialog() const { return progress_; }

  // TerminalHost
  void ShowProgramText(std::string_view chars) override;
  void ShowProgramLine(std::string_view chars) override;
  void SetStatusPaneText(int pane, std::string_view text) override;
  void Beep() override;
  // ResponseTimers
  void StartTimer(int id, std::chrono::milliseconds period) override;
  void StopTimer(int id) override;
  // ProgressDisplay
  void OpenProgress() override;
  void SetProgress(int percent, uint64_t sentBytes, uint64_t totalBytes) override;
  void CloseProgress() override;
  // UserQuestions
  std::optional<std::string> ChooseImageFile(const std::string& previousPath) override;
  std::vector<std::string> ChooseImageFiles() override;
  void ShowMessage(const UserMessage& message) override;
  // From a worker only: the worker waits; the user-interface thread does not.
  bool AskYesNo(const UserMessage& question) override;
  void WithdrawYesNo() override;
  bool AskSerialPortSetting(SerialSettingForm& form) override;
  bool AskNewConnection(NewConnectionForm& form) override;
  std::optional<int> AskLogoNumber() override;

 signals:
  // The open prompts no longer apply; each closes as No.
  void promptsWithdrawn();

 private:
  struct PromptReply {  // guarded by waitMutex_
    bool answered = false;
    bool yes = false;
  };

  bool OnUiThread() const;
  void ShowPrintPrompt(const UserMessage& question, std::shared_ptr<PromptReply> reply);
  void Answer(const std::shared_ptr<PromptReply>& reply, bool yes);
  // Runs `job` on the user-interface thread and waits for it, unless shutting down.
  // Returns false when it was released without the job having run.
  bool RunOnUiThreadAndWait(std::function<void()> job);
  // Queues `job` for the user-interface thread, after any text handed over before it.
  void Post(std::function<void()> job);
  void QueueText(bool ownLine, std::string_view chars);
  void ShowNextTextBatch();
  QTimer* TimerFor(int id);
  QWidget* DialogParent() const;
  DialogHooks RealDialogs();

  TerminalView& view_;
  StatusPanes& panes_;
  DialogHooks hooks_;
  std::function<void(int)> onTick_;
  std::map<int, QTimer*> timers_;
  QPointer<DownloadProgressDialog> progress_;

  // Program text on its way to the log, in the order it was handed over: each batch is one
  // queued call; the last one takes more pieces while nothing else was queued after it.
  struct TextBatch {
    bool ownLine = false;  // AppendProgramLine, else AppendProgramChars
    std::string text;
  };
  std::mutex textMutex_;
  std::deque<TextBatch> textBatches_;  // guarded by textMutex_
  bool textBatchOpen_ = false;         // guarded by textMutex_

  std::mutex waitMutex_;
  std::condition_variable waitDone_;
  bool shuttingDown_ = false;  // guarded by waitMutex_
  // Counts withdrawals: a prompt asked before the latest one is not shown at all.
  std::atomic<uint32_t> promptEpoch_{0};
};

// The open-file dialog's filter: the image types the load takes, in any letter case.
QString ImageFileFilter();

}  // namespace lorvane::app

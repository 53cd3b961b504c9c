// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The services the core asks of whatever front end shows it: the desktop window, the
// command-line tool, or a test. Each is a small interface; a front end usually implements
// all of them in one class. Nothing here shows anything by itself.
//
// Threads: the core calls these from the user-interface thread (the thread that owns the
// front end's event loop) and, where a method says so, from the receive thread and the
// download worker. A front end marshals those calls to its own thread as stated.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/dialog_forms.h"

namespace lorvane {

// The terminal log and the status bar.
class TerminalHost {
 public:
  virtual ~TerminalHost() = default;

  // Appends program text to the log. `chars` has already been through the posting rules
  // (see posted_text.h): every byte is one character to handle as program text, in order.
  // Any thread; returns at once and never waits for the user-interface thread.
  virtual void ShowProgramText(std::string_view chars) = 0;

  // The same for text that starts a line of its own: a line break goes first when the log's
  // last line is not empty. A host that cannot see its log shows the text as it is.
  virtual void ShowProgramLine(std::string_view chars) { ShowProgramText(chars); }

  // The simple beep of the desktop (closing the port gives one). User-interface thread. A
  // front end without a bell, such as the command-line tool, stays silent.
  virtual void Beep() {}

  // Sets status pane 0, 1 or 2. Any thread; from a thread other than the user-interface
  // thread it returns only once the pane shows the text, so the caller may reuse its buffer.
  virtual void SetStatusPaneText(int pane, std::string_view text) = 0;

  // A warning about an input that was still taken (a damaged JPEG file), one line naming
  // the file. The window logs it (this default posts it like program text); the command
  // line prints it on standard error, away from the listing. User-interface thread.
  virtual void ShowWarning(std::string_view line);
};

// The two response timers of a download run (ids 1 and 3). Ticks come back to the core on
// the user-interface thread through DownloadRun's tick entry point.
class ResponseTimers {
 public:
  virtual ~ResponseTimers() = default;

  // Starts (or restarts) timer `id` with the given period. User-interface thread only.
  virtual void StartTimer(int id, std::chrono::milliseconds period) = 0;

  // Stops timer `id`; no tick of it arrives afterwards. Any thread: from another thread the
  // stop is queued to the user-interface thread and this returns at once, never waiting.
  virtual void StopTimer(int id) = 0;
};

// The progress display of a transfer (a dialog with a bar from 0 to 100).
class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  // All three are called from the download worker; the front end shows them on its own
  // thread. Open comes before the first write and Close after the end-of-run prompt.
  virtual void OpenProgress() = 0;
  // `sentBytes` of `totalBytes` have gone out: `percent` of them, rounded down.
  virtual void SetProgress(int percent, uint64_t sentBytes, uint64_t totalBytes) = 0;
  virtual void CloseProgress() = 0;
};

// A modal message: an English text (the window translates it when it knows the text),
// a caption (empty means the application's name) and whether the warning icon shows.
struct UserMessage {
  UserMessage(std::string text = {}, std::string caption = {}, bool warningIcon = true,
              std::string oneLine = {})
      : text(std::move(text)),
        caption(std::move(caption)),
        warningIcon(warningIcon),
        oneLine(std::move(oneLine)) {}

  std::string text;
  std::string caption;
  bool warningIcon = true;
  // The same as one line that names what it is about, for a front end that prints rather
  // than shows a box (the command line); empty when `text` already is that line.
  std::string oneLine;
};

// Every modal question the core asks. The window answers with real dialogs; the
// command-line tool and the tests answer from a script.
class UserQuestions {
 public:
  virtual ~UserQuestions() = default;

  // The load command's open-file dialog: one PCX, BMP or JPEG file, starting at
  // `previousPath` (empty the first time). Returns the chosen path, or nothing on Cancel.
  // User-interface thread.
  virtual std::optional<std::string> ChooseImageFile(const std::string& previousPath) = 0;

  // The Logos panel's Add pictures… dialog: any number of PCX, BMP, JPEG and PNG files at
  // once, in the order chosen; empty on Cancel. User-interface thread. The default answers
  // Cancel, for front ends that never show it.
  virtual std::vector<std::string> ChooseImageFiles() { return {}; }

  // A message box with an OK button; returns when it is dismissed. User-interface thread.
  virtual void ShowMessage(const UserMessage& message) = 0;

  // A Yes/No question with No as the default; true for Yes. Called from the download
  // worker: the front end asks on its own thread and the worker waits for the answer.
  virtual bool AskYesNo(const UserMessage& question) = 0;

  // The Yes/No questions asked so far belong to a run that a newer one replaced: a front end
  // that still shows one closes it, and it answers No. User-interface thread.
  virtual void WithdrawYesNo() {}

  // The settings dialogs and the logo number of a test print. Each edits its form in place
  // and returns true on OK; the defaults answer Cancel, for front ends that never show them.
  // User-interface thread.
  virtual bool AskSerialPortSetting(SerialSettingForm& /*form*/) { return false; }
  virtual bool AskNewConnection(NewConnectionForm& /*form*/) { return false; }
  virtual std::optional<int> AskLogoNumber() { return std::nullopt; }
};

}  // namespace lorvane

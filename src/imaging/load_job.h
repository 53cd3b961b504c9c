// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// A load run that goes on while its owner's event loop does. The files come from a list
// (dropped on the window, added from the Logos panel, given on the command line) or one at
// a time from the open-file dialog; their logos are made on worker threads (logo_loader.h)
// and taken into the run (load_command.h) strictly in the order of the files, so the
// listing, the image and every message are what a load of one file after another gives.
//
// Threads: everything here runs on the owner's thread. With a `ready` call, the job never
// waits: a worker calls `ready` when a logo is done, and the owner answers with Pump() on
// its own thread; Pump() takes one logo and makes the `ready` call itself when there may be
// more, so the owner's own events run between logos. Without one, Pump() waits for each logo
// and returns at the run's end.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/load_command.h"
#include "imaging/logo_loader.h"

namespace lorvane {

// Where a load stands: file `number` (from 1) of `total` is being loaded, called `name`.
// Files from the dialog count as they are chosen.
struct LoadProgress {
  size_t number = 0;
  size_t total = 0;
  std::string name;
  friend bool operator==(const LoadProgress&, const LoadProgress&) = default;
};

class LoadJob {
 public:
  // Files chosen in the dialog one at a time, each converted before the next dialog opens;
  // the run starts the image anew.
  struct FromDialog {};
  // Files given at once, as if chosen in turn and the last dialog cancelled, converted on as
  // many threads as the machine has cores; `kept` logos come first (see LoadRun).
  struct FromList {
    std::vector<std::string> paths;
    std::vector<LoadedLogo> kept;
  };

  // Starts the run: `image` is zeroed (and holds the kept logos) from here on. `host`,
  // `questions` and `image` must outlive the job.
  LoadJob(DownloadImage& image, TerminalHost& host, UserQuestions& questions,
          const PaperSettings& paper, FromDialog files, std::function<void()> ready = {});
  LoadJob(DownloadImage& image, TerminalHost& host, UserQuestions& questions,
          const PaperSettings& paper, FromList files, std::function<void()> ready = {});
  // A job that has not ended stops there without its finishing steps; its workers finish
  // the files in hand first (ReleaseLoader lets them do so elsewhere).
  ~LoadJob();
  LoadJob(const LoadJob&) = delete;
  LoadJob& operator=(const LoadJob&) = delete;

  // Takes the next logo if it is done (every logo, waiting for each, without a `ready` call),
  // asking the dialog for the next file where the files come from it; true once the run has
  // ended. A call made from inside a message box or dialog of an outer call returns at once:
  // the outer call goes on when that closes.
  bool Pump();
  // Ends the run as Cancel in the dialog would: the logos taken so far are finished and
  // packed, the files not yet taken are dropped.
  void Cancel();

  bool ended() const { return ended_; }
  // Nothing once the run has ended and while no file is being loaded (a dialog is open).
  std::optional<LoadProgress> progress() const;
  // The run's result, once it has ended.
  LoadResult TakeResult();
  // The loader, whose workers may still finish a file that no one will take: the caller
  // keeps it until it is no longer Busy() instead of waiting for it here. Once the run has
  // ended.
  std::unique_ptr<LogoLoader> ReleaseLoader();

 private:
  LoadJob(DownloadImage& image, TerminalHost& host, UserQuestions& questions,
          const PaperSettings& paper, bool fromDialog, std::vector<LoadedLogo> kept,
          unsigned threads, std::function<void()> ready);
  // No ready call: Pump waits for each logo.
  bool waits() const { return !again_; }
  // Moves one file further; false when the job must wait for a logo or has ended.
  bool Step();
  // Asks the dialog for the next file; false when the run ends instead.
  bool ChooseNext();
  void End();

  UserQuestions& questions_;
  const bool fromDialog_;
  const std::function<void()> again_;  // the ready call, made by Pump when it took a logo
  LoadRun run_;
  std::unique_ptr<LogoLoader> loader_;
  std::vector<std::string> files_;  // given, or chosen so far
  size_t next_ = 0;                 // the file in hand: the next to take
  bool admitted_ = false;           // the file in hand passed the 60-logo limit
  std::string lastPath_;            // where the dialog opens
  bool pumping_ = false;
  bool cancelled_ = false;
  bool ended_ = false;
  LoadResult result_;
};

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/load_job.h"

#include <utility>

namespace lorvane {

namespace {

// Workers for a list: one per core, but one fewer when the owner waits, as it converts files
// itself while it waits. For the dialog's files, one at a time: one worker, or none when the
// owner waits.
unsigned ListWorkers(const std::function<void()>& ready) {
  return LogoLoader::MachineThreads() - (ready ? 0 : 1);
}
unsigned DialogWorkers(const std::function<void()>& ready) {
  return ready ? 1 : 0;
}

}  // namespace

LoadJob::LoadJob(DownloadImage& image, TerminalHost& host, UserQuestions& questions,
                 const PaperSettings& paper, bool fromDialog, std::vector<LoadedLogo> kept,
                 unsigned threads, std::function<void()> ready)
    : questions_(questions),
      fromDialog_(fromDialog),
      again_(ready),
      run_(image, host, questions, paper, kept),
      loader_(std::make_unique<LogoLoader>(paper.fitWidth(), threads, std::move(ready))) {}

LoadJob::LoadJob(DownloadImage& image, TerminalHost& host, UserQuestions& questions,
                 const PaperSettings& paper, FromList files, std::function<void()> ready)
    : LoadJob(image, host, questions, paper, false, std::move(files.kept), ListWorkers(ready),
              ready) {
  files_ = std::move(files.paths);
  for (const std::string& path : files_) loader_->Add(path);
}

LoadJob::LoadJob(DownloadImage& image, TerminalHost& host, UserQuestions& questions,
                 const PaperSettings& paper, FromDialog, std::function<void()> ready)
    : LoadJob(image, host, questions, paper, true, {}, DialogWorkers(ready), ready) {}

LoadJob::~LoadJob() = default;

bool LoadJob::Pump() {
  if (pumping_ || ended_) return ended_;
  pumping_ = true;
  bool more = Step();
  while (more && waits()) more = Step();
  pumping_ = false;
  // One logo a call when the owner is called back: its events (a repaint, a click on Cancel)
  // go on between logos however far ahead the workers are.
  if (cancelled_ && !ended_)
    End();
  else if (more)
    again_();
  return ended_;
}

bool LoadJob::Step() {
  if (ended_) return false;
  if (cancelled_) {
    End();
    return false;
  }
  if (next_ == files_.size() && !(fromDialog_ && ChooseNext())) {
    End();
    return false;
  }
  if (!admitted_ && !run_.Admit()) {
    End();
    return false;
  }
  admitted_ = true;
  std::optional<FileLogo> made;
  if (waits()) {
    made = loader_->Take();
  } else {
    made = loader_->TryTake();
    if (!made) return false;  // its worker's ready call brings the job back here
  }
  const std::string& path = files_[next_];
  ++next_;
  admitted_ = false;
  if (!run_.Take(path, std::move(*made))) {
    End();
    return false;
  }
  loader_->SetRoom(run_.freeBlocks());
  return true;
}

// The dialog's file is admitted before it is handed to the loader: a 61st file is never
// opened.
bool LoadJob::ChooseNext() {
  const std::optional<std::string> chosen = questions_.ChooseImageFile(lastPath_);
  if (!chosen || cancelled_) return false;
  lastPath_ = *chosen;
  if (!run_.Admit()) return false;
  admitted_ = true;
  files_.push_back(*chosen);
  loader_->Add(*chosen);
  return true;
}

void LoadJob::Cancel() {
  if (ended_) return;
  cancelled_ = true;
  // Inside Pump (a message box of its own is open) the run ends when that closes.
  if (!pumping_) End();
}

void LoadJob::End() {
  loader_->Stop();
  result_ = run_.Finish();
  ended_ = true;
}

std::optional<LoadProgress> LoadJob::progress() const {
  if (ended_ || next_ >= files_.size()) return std::nullopt;
  return LoadProgress{next_ + 1, files_.size(), FileTitle(files_[next_])};
}

LoadResult LoadJob::TakeResult() {
  return std::move(result_);
}

std::unique_ptr<LogoLoader> LoadJob::ReleaseLoader() {
  return std::move(loader_);
}

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "protocol/download_run.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>

#include "protocol/command_bytes.h"
#include "terminal/posted_text.h"

namespace lorvane {

namespace {

constexpr size_t kTextBufferSize = 2049;  // at most 2048 characters of any log or pane text

template <typename... Args>
std::string Format(const char* format, Args... args) {
  std::array<char, kTextBufferSize> buffer{};
  std::snprintf(buffer.data(), buffer.size(), format, args...);
  return std::string(buffer.data());
}

}  // namespace

DownloadRun::DownloadRun(DownloadRunLinks links) : links_(std::move(links)) {}

DownloadRun::~DownloadRun() {
  links_.timers.StopTimer(kQueryTimerId);
  links_.timers.StopTimer(kHeaderTimerId);
  StopWorkers();
  for (Worker& worker : workers_) worker.thread.join();
}

void DownloadRun::StopWorkers() {
  WakeSettle([this] { stopping_ = true; });
}

bool DownloadRun::WorkersFinished() const {
  for (const Worker& worker : workers_) {
    if (!worker.done) return false;
  }
  return true;
}

bool DownloadRun::Start() {
  if (!links_.portOpen()) {
    Post("Not connecting the port!\r\n");
    return false;
  }
  if (links_.image.length == 0) {
    Post("Not Loading the file!\r\n");
    return false;
  }
  ReapFinishedWorkers();
  // A print prompt still open belongs to the last run: this one will ask its own.
  links_.questions.WithdrawYesNo();
  // A timer or an answer left from an earlier run must not move this one on.
  links_.timers.StopTimer(kQueryTimerId);
  links_.timers.StopTimer(kHeaderTimerId);
  ExpectAnswer(/*headerSent=*/false);
  HandshakeFlags& flags = links_.handshake;
  portClosingByUser_ = false;
  linesLostAtStart_ = linesLost_.load();
  // The print request at the end asks for the logos this run stores.
  logoCountAtStart_ = links_.image.lastIndex + 1;
  {
    std::lock_guard lock(stateMutex_);
    ++generation_;
    bytesSent_ = 0;
    furthestPhase_ = RunPhase::kIdle;
    EnterPhase(RunPhase::kQueryWait);
    outcome_ = RunOutcome::kNone;
  }
  links_.timers.StartTimer(kQueryTimerId, kQueryTick);
  flags.timerRunning = 1;
  WritePortBlock(links_.writer, kModelQuery.data(), kModelQuery.size());
  return true;
}

bool DownloadRun::OnTimerTick(int timerId) {
  static constexpr TimerSpec kTimers[] = {{kQueryTimerId, kQueryTick},
                                          {kHeaderTimerId, kHeaderTick}};
  const TimerSpec* timer = nullptr;
  for (const TimerSpec& t : kTimers) {
    if (t.id == timerId) timer = &t;
  }
  if (timer == nullptr) return true;

  HandshakeFlags& flags = links_.handshake;
  if (flags.answerReceived) {
    links_.timers.StopTimer(timer->id);
    flags.timerRunning = 0;
    flags.answerReceived = 0;
    if (timer->id == kQueryTimerId) {
      SendStoreHeader();
    } else {
      StartWorker();
    }
    return true;
  }
  if (retryCount_ < kToleratedTicks) {
    ++retryCount_;
    return true;
  }
  TimeOut(*timer);
  return false;
}

// Both handshake commands wait for their answer alike: none yet, a fresh gathered answer,
// no unanswered ticks. While the header is out, typed keys are held back.
void DownloadRun::ExpectAnswer(bool headerSent) {
  HandshakeFlags& flags = links_.handshake;
  flags.answerReceived = 0;
  flags.headerSent = headerSent ? 1 : 0;
  flags.BeginAwaitingAnswer();
  retryCount_ = 0;
}

void DownloadRun::SendStoreHeader() {
  ExpectAnswer(/*headerSent=*/true);
  HandshakeFlags& flags = links_.handshake;
  announcedLength_ = links_.image.length;
  links_.timers.StartTimer(kHeaderTimerId, kHeaderTick);
  flags.timerRunning = 1;
  {
    std::lock_guard lock(stateMutex_);
    EnterPhase(RunPhase::kHeaderWait);
  }
  const auto header = StoreHeader(links_.image);
  WritePortBlock(links_.writer, header.data(), header.size());
}

void DownloadRun::StartWorker() {
  ReapFinishedWorkers();
  uint32_t generation = 0;
  {
    std::lock_guard lock(stateMutex_);
    generation = generation_;
    EnterPhase(RunPhase::kTransfer);
  }
  Worker& worker = workers_.emplace_back();
  const WorkerRun run{generation, announcedLength_, logoCountAtStart_, linesLostAtStart_};
  worker.thread = std::thread([this, &worker, run] {
    Transfer(run);
    worker.done = true;
  });
}

void DownloadRun::TimeOut(const TimerSpec& timer) {
  links_.timers.StopTimer(timer.id);
  HandshakeFlags& flags = links_.handshake;
  flags.timerRunning = 0;
  const auto waited = static_cast<int>(retryCount_ * timer.period.count());
  Post(Format(">>> Timeout %dms (No response from printer)\r\n", waited));
  CommandEnablesValues values = links_.enables.Get();
  values.loadImage = values.download = values.serialSetting = 1;
  SetCommandEnables(links_.enables, values);
  retryCount_ = 0;
  flags.headerSent = 0;
  flags.awaitingAnswer = 0;
  flags.logosDownloaded = 0;
  std::lock_guard lock(stateMutex_);
  phase_ = RunPhase::kIdle;
  outcome_ = RunOutcome::kTimedOut;
}

void DownloadRun::NotePortClosingByUser() {
  WakeSettle([this] { portClosingByUser_ = true; });
}

void DownloadRun::NoteLineLost() {
  WakeSettle([this] { linesLost_.fetch_add(1); });
}

// Changes what a settling worker waits for under its lock, so the wake-up is never missed.
void DownloadRun::WakeSettle(const std::function<void()>& change) {
  {
    std::lock_guard lock(pauseMutex_);
    change();
  }
  pauseWake_.notify_all();
}

void DownloadRun::ReapFinishedWorkers() {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->done) {
      it->thread.join();  // it has returned from its body: the join does not wait
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

RunPhase DownloadRun::phase() const {
  std::lock_guard lock(stateMutex_);
  return phase_;
}

RunPhase DownloadRun::furthestPhase() const {
  std::lock_guard lock(stateMutex_);
  return furthestPhase_;
}

RunOutcome DownloadRun::outcome() const {
  std::lock_guard lock(stateMutex_);
  if (phase_ == RunPhase::kHeaderWait && !links_.handshake.timerRunning &&
      !links_.handshake.answerReceived) {
    return RunOutcome::kEndedByPrinter;  // a '.' stopped timer 3 and ended the run
  }
  return outcome_;
}

bool DownloadRun::Active() const {
  if (outcome() == RunOutcome::kEndedByPrinter) return false;
  return phase() != RunPhase::kIdle;
}

// ---- the worker ----

void DownloadRun::Transfer(const WorkerRun& run) {
  links_.progress.OpenProgress();
  Post("\r\nDownload Start >>>>>>\r\n");
  Post("Processing......");
  uint64_t sent = 0;
  const bool complete = WriteData(run.length, sent);
  SetWorkerPhase(run.generation, RunPhase::kEnding);
  // The line may still go: a driver can take every byte before the printer has them.
  if (complete && links_.enables.disconnect == 1) SettleBeforePrompt(run);
  const RunOutcome outcome = JudgeTransfer(run, complete);
  if (outcome == RunOutcome::kTransferFailed) {
    EndFailedTransfer(sent, run.length);
  } else {
    const bool offerPrint = outcome == RunOutcome::kCompleted && !stopping_ && !portClosingByUser_;
    EndTransfer(run, offerPrint);
  }
  links_.progress.CloseProgress();
  SetWorkerEnd(run.generation, outcome);
}

// A line lost at any time since Start fails the run, even when every write had returned:
// nobody can know what the printer took. A write cut short is a closed port when the user
// closed it (or the run is being torn down), else a failed download.
RunOutcome DownloadRun::JudgeTransfer(const WorkerRun& run, bool complete) const {
  if (LineLostSince(run)) return RunOutcome::kTransferFailed;
  if (complete) return RunOutcome::kCompleted;
  return portClosingByUser_ || stopping_ ? RunOutcome::kPortClosed : RunOutcome::kTransferFailed;
}

bool DownloadRun::StillTheLatestRun(const WorkerRun& run) const {
  std::lock_guard lock(stateMutex_);
  return run.generation == generation_;
}

bool DownloadRun::LineLostSince(const WorkerRun& run) const {
  return linesLost_.load() != run.linesLostAtStart;
}

// Writes the data in blocks of 2048 bytes and stops at the first write that did not go out
// whole. True when every byte went out; `sent` counts the bytes that did.
bool DownloadRun::WriteData(uint64_t length, uint64_t& sent) {
  const uint8_t* area = links_.image.area.get();
  while (sent < length) {
    if (stopping_) return false;
    const uint64_t size = std::min<uint64_t>(kTransferWriteSize, length - sent);
    const WriteOutcome written = links_.writer.WriteBlock({area + sent, size});
    if (!written.complete) {
      sent += std::min<uint64_t>(written.written, size);
      bytesSent_ = sent;
      return false;
    }
    sent += size;
    bytesSent_ = sent;
    // A last block shorter than 2048 bytes is also shown in the log.
    ShowProgress(sent, length, /*alsoInLog=*/size < kTransferWriteSize);
  }
  return true;
}

void DownloadRun::ShowProgress(uint64_t sent, uint64_t length, bool alsoInLog) {
  const auto percent = static_cast<int>(sent * 100 / length);
  const std::string text =
      Format("%09XH BYTE (%02d%%)", static_cast<unsigned>(static_cast<uint32_t>(sent)), percent);
  links_.host.SetStatusPaneText(0, text);
  links_.progress.SetProgress(percent, sent, length);
  if (alsoInLog) Post(text);
}

void DownloadRun::EndTransfer(const WorkerRun& run, bool offerPrint) {
  links_.handshake.headerSent = 0;
  Post("\r\n<<<<<<    Download End\r\n\r\n");
  links_.host.SetStatusPaneText(0, "Connection success\r\n");
  CommandEnables& enables = links_.enables;
  enables.loadImage = 1;
  enables.download = 1;
  enables.serialSetting = 1;
  if (offerPrint && enables.disconnect == 1) {
    enables.testPrint = 1;
    links_.handshake.logosDownloaded = 1;
    OfferPrint(run);
  } else {
    enables.testPrint = 0;
    links_.handshake.logosDownloaded = 0;
  }
}

void DownloadRun::EndFailedTransfer(uint64_t sent, uint64_t length) {
  links_.handshake.headerSent = 0;
  Post(Format("\r\n<<<<<<    Download failed: %" PRIu64 " of %" PRIu64 " bytes sent\r\n\r\n", sent,
              length));
  links_.host.SetStatusPaneText(0, "Download failed");
  CommandEnables& enables = links_.enables;
  enables.testPrint = 0;
  links_.handshake.logosDownloaded = 0;
  enables.loadImage = 1;
  enables.download = 1;
  enables.serialSetting = 1;
}

void DownloadRun::OfferPrint(const WorkerRun& run) {
  const UserMessage prompt{std::string(kPrintPrompt), "", true};
  if (!StillTheLatestRun(run) || !links_.questions.AskYesNo(prompt)) return;
  // A newer run may have begun while the prompt was open: the line is its own now.
  if (!StillTheLatestRun(run)) return;
  const std::vector<uint8_t> request = PrintRequestText(run.logoCount);
  WritePortBlock(links_.writer, request.data(), static_cast<uint32_t>(request.size()));
}

// The pause before the prompt. It ends early when the line is lost, the user closes the
// port or the run is torn down.
void DownloadRun::SettleBeforePrompt(const WorkerRun& run) {
  std::unique_lock lock(pauseMutex_);
  pauseWake_.wait_for(lock, std::chrono::milliseconds(promptPauseMs_.load()), [&] {
    return stopping_.load() || portClosingByUser_.load() || LineLostSince(run);
  });
}

void DownloadRun::SetWorkerPhase(uint32_t generation, RunPhase phase) {
  std::lock_guard lock(stateMutex_);
  if (generation == generation_) EnterPhase(phase);
}

void DownloadRun::EnterPhase(RunPhase phase) {
  phase_ = phase;
  furthestPhase_ = std::max(furthestPhase_, phase);
}

void DownloadRun::SetWorkerEnd(uint32_t generation, RunOutcome outcome) {
  std::lock_guard lock(stateMutex_);
  if (generation != generation_) return;
  phase_ = RunPhase::kIdle;
  outcome_ = outcome;
}

void DownloadRun::Post(std::string_view text) {
  PostTextToView(links_.host, text);
}

}  // namespace lorvane

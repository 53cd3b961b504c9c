// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The download run: stores the logos of the download image in the printer.
//
//   Start      model query out, timer 1 (500 ms) polls for the answer
//   tick 1     answer in: store header out, timer 3 (550 ms) polls for its answer
//   tick 3     answer in: a worker thread writes the logo data in 2048-byte blocks,
//              reports progress, waits the pause before the prompt, logs the end and offers
//              to print the stored logos
//
// Each timer gives up on its seventh unanswered tick. The receive thread recognises the
// printer's answers and sets the handshake flags; this class only reads them. Start and the
// ticks run on the user-interface thread and are plain calls, so any loop (the window's
// timers, the command-line tool's loop, a test) drives the same run.
//
// The worker is joined, never detached: a finished worker is joined at the next Start or
// header answer, and the destructor joins whatever is left. Neither ever waits for a worker
// that still needs the user-interface thread, except the destructor (see there).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string_view>
#include <thread>

#include "imaging/download_image.h"
#include "serial/block_writer.h"
#include "serial/handshake_flags.h"
#include "terminal/command_enables.h"
#include "terminal/front_end.h"

namespace lorvane {

inline constexpr int kQueryTimerId = 1;
inline constexpr int kHeaderTimerId = 3;
inline constexpr std::chrono::milliseconds kQueryTick{500};
inline constexpr std::chrono::milliseconds kHeaderTick{550};
inline constexpr int kToleratedTicks = 6;  // the seventh unanswered tick is the time-out
inline constexpr size_t kTransferWriteSize = 2048;
inline constexpr std::chrono::milliseconds kPromptPause{1000};
inline constexpr std::string_view kPrintPrompt{
    "Do you print the logo? (Please push the YES button after the download.)"};

struct DownloadRunLinks {
  TerminalHost& host;
  ResponseTimers& timers;
  ProgressDisplay& progress;
  UserQuestions& questions;
  BlockWriter& writer;
  HandshakeFlags& handshake;
  CommandEnables& enables;
  const DownloadImage& image;
  std::function<bool()> portOpen;  // the port is open (Start refuses otherwise)
};

enum class RunPhase : uint32_t { kIdle, kQueryWait, kHeaderWait, kTransfer, kEnding };

// How the last run ended; kNone while it goes on (or before the first run).
enum class RunOutcome : uint32_t {
  kNone,
  kCompleted,       // every byte went out
  kTransferFailed,  // a write failed while the port was meant to be open, or the line was lost
  kPortClosed,      // the user closed the port during the transfer
  kTimedOut,        // no answer by the seventh tick
  kEndedByPrinter,  // a '.' answered the store header
};

class DownloadRun {
 public:
  explicit DownloadRun(DownloadRunLinks links);
  // Stops the timers, tells a running worker to stop after its current write and to skip
  // the prompt, and joins every worker. A worker may be inside a status-pane or Yes/No call
  // that waits for the user-interface thread: the front end must let such calls return
  // before it destroys the run from that thread.
  ~DownloadRun();
  DownloadRun(const DownloadRun&) = delete;
  DownloadRun& operator=(const DownloadRun&) = delete;

  // The Download command's body. Posts "Not connecting the port!" or "Not Loading the
  // file!" and returns false, changing nothing, when it cannot start; otherwise sends the
  // model query, starts timer 1 and returns true. User-interface thread.
  bool Start();

  // A tick of timer 1 or 3 (other ids are ignored). Returns false when the tick ended the
  // run with a time-out. User-interface thread.
  bool OnTimerTick(int timerId);

  // The user is about to close the port (Disconnect, New Connection): a transfer that then
  // fails ends as a closed port, not as a failed download. User-interface thread.
  void NotePortClosingByUser();

  // The receive side found the device gone. A run between its Start and the end of its
  // transfer then ends as a failed download, even when every write had returned. Any thread.
  void NoteLineLost();

  // For a front end about to close: tells a worker to stop after its current write and to
  // skip the prompt, without waiting for it. Keep serving the worker's calls until
  // WorkersFinished(), then destroy the run: the join then never waits. Any thread.
  void StopWorkers();
  // No worker is left running. User-interface thread.
  bool WorkersFinished() const;

  RunPhase phase() const;
  // The furthest phase the latest run reached (kIdle before the first run). Still known once
  // the run has settled, however briefly the phase lasted: a caller that looks now and then
  // cannot miss it. Any thread.
  RunPhase furthestPhase() const;
  RunOutcome outcome() const;
  // The logo data bytes the latest transfer sent, as its end line counts them (a last block
  // cut off part-way included). Any thread.
  uint64_t bytesSent() const { return bytesSent_; }
  // True from Start until the run has settled: a time-out, a '.' to the header, or the
  // worker's last step (the prompt answered) done. User-interface thread.
  bool Active() const;
  int retryCount() const { return retryCount_; }

  // The pause between the last write and the print prompt (1000 ms). The run settles in it:
  // its end line comes after it, once a line lost meanwhile has had its say.
  void SetPromptPause(std::chrono::milliseconds pause) { promptPauseMs_ = pause.count(); }

 private:
  struct Worker {
    std::thread thread;
    std::atomic<bool> done{false};
  };
  struct TimerSpec {
    int id;
    std::chrono::milliseconds period;
  };
  // What a worker knows of its run, fixed when the header's answer came.
  struct WorkerRun {
    uint32_t generation = 0;
    uint64_t length = 0;
    int logoCount = 0;
    uint32_t linesLostAtStart = 0;
  };

  void ExpectAnswer(bool headerSent);
  void SendStoreHeader();
  void StartWorker();
  void TimeOut(const TimerSpec& timer);
  void ReapFinishedWorkers();

  // The worker's steps.
  void Transfer(const WorkerRun& run);
  bool WriteData(uint64_t length, uint64_t& sent);
  void ShowProgress(uint64_t sent, uint64_t length, bool alsoInLog);
  void SettleBeforePrompt(const WorkerRun& run);
  RunOutcome JudgeTransfer(const WorkerRun& run, bool complete) const;
  bool LineLostSince(const WorkerRun& run) const;
  bool StillTheLatestRun(const WorkerRun& run) const;
  void EndTransfer(const WorkerRun& run, bool offerPrint);
  void EndFailedTransfer(uint64_t sent, uint64_t length);
  void OfferPrint(const WorkerRun& run);
  void WakeSettle(const std::function<void()>& change);

  void Post(std::string_view text);
  // Phase changes by the worker of run `generation`; a worker of an earlier run, still at its
  // prompt while a new run goes on, changes nothing.
  void SetWorkerPhase(uint32_t generation, RunPhase phase);
  // Moves the run on to `phase`; the caller holds stateMutex_.
  void EnterPhase(RunPhase phase);
  void SetWorkerEnd(uint32_t generation, RunOutcome outcome);

  DownloadRunLinks links_;
  mutable std::mutex stateMutex_;  // phase, outcome and generation change together
  RunPhase phase_ = RunPhase::kIdle;
  RunPhase furthestPhase_ = RunPhase::kIdle;
  RunOutcome outcome_ = RunOutcome::kNone;
  uint32_t generation_ = 0;  // counts Starts
  std::atomic<bool> portClosingByUser_{false};
  std::atomic<bool> stopping_{false};
  std::atomic<uint32_t> linesLost_{0};  // counts the devices that went away
  std::atomic<uint64_t> bytesSent_{0};
  uint32_t linesLostAtStart_ = 0;       // user-interface thread only
  int retryCount_ = 0;                  // user-interface thread only
  int logoCountAtStart_ = 0;            // user-interface thread only
  uint64_t announcedLength_ = 0;        // user-interface thread only
  std::atomic<int64_t> promptPauseMs_{kPromptPause.count()};

  std::mutex pauseMutex_;
  std::condition_variable pauseWake_;
  std::list<Worker> workers_;  // user-interface thread only; nodes stay put for the threads
};

}  // namespace lorvane

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The download run's state machine, driven tick by tick, with a recording port and front end.
// The printer's answers are given the way the receive thread reports them: through the
// handshake flags (and, for a '.', by stopping timer 3).

#include "protocol/download_run.h"

#include <gtest/gtest.h>

#include <future>

#include "protocol/command_bytes.h"
#include "support/protocol_fakes.h"

namespace lorvane {
namespace {

using namespace std::chrono_literals;
using testing_support::ManualTimers;
using testing_support::RecordingHost;
using testing_support::RecordingProgress;
using testing_support::RecordingWriter;
using testing_support::ScriptedQuestions;
using testing_support::WaitFor;
using Bytes = std::vector<uint8_t>;

// A recognisable image: every byte differs from its neighbours, the checksum is right.
void FillImage(DownloadImage& image, uint64_t length, int logos) {
  // Each byte is i * 7 + i / 256 truncated to eight bits. The checksum is folded from zero over
  // the whole length. lastIndex is one less than the logo count, so three logos make the print
  // request PrintRequestText(3).
  for (uint64_t i = 0; i < length; ++i) image.area[i] = static_cast<uint8_t>(i * 7 + i / 256);
  image.length = length;
  image.checksum = {};
  FoldChecksum(image.checksum, {image.area.get(), length}, 0);
  image.modeByte = kModeByteLoaded;
  image.lastIndex = logos - 1;
}

Bytes AreaBytes(const DownloadImage& image, uint64_t offset, uint64_t size) {
  return Bytes(image.area.get() + offset, image.area.get() + offset + size);
}

template <typename C>
Bytes ToBytes(const C& c) {
  return Bytes(c.begin(), c.end());
}

class DownloadRunTest : public testing::Test {
 protected:
  // The run starts as if the port were open, with an 8192-byte image of three logos. Its open
  // check reads portOpen so a test can close the port mid-run, and the zero prompt pause lets the
  // worker ask at once.
  void SetUp() override {
    enables.Set(kPortOpenPattern);
    FillImage(image, 8192, 3);
    run = std::make_unique<DownloadRun>(DownloadRunLinks{host, timers, progress, questions, writer,
                                                         flags, enables, image,
                                                         [this] { return portOpen.load(); }});
    run->SetPromptPause(0ms);
  }

  // What the Download handler does around the run's Start.
  void Download() {
    // Start must succeed before the running pattern is set, as in the handler; refusal tests call
    // Start directly instead.
    ASSERT_TRUE(run->Start());
    enables.Set(kDownloadRunningPattern);
  }
  // The receive thread saw the '_' of an awaited answer.
  void AnswerArrives() {
    flags.answerReceived = 1;
    flags.awaitingAnswer = 0;
  }
  // The receive thread saw a '.' during a handshake.
  void DotArrives() {
    // Only the header timer is stopped here, so a '.' during the query wait leaves that wait to
    // run on to its timeout.
    timers.StopTimer(kHeaderTimerId);
    flags.timerRunning = 0;
    flags.answerReceived = 0;
  }
  void UnansweredTicks(int timerId, int count) {
    // Each tick without an answer must still return true, meaning the run keeps waiting.
    for (int i = 0; i < count; ++i) ASSERT_TRUE(run->OnTimerTick(timerId)) << "tick " << i;
  }
  void AnswerBothOnTime() {
    AnswerArrives();
    ASSERT_TRUE(run->OnTimerTick(kQueryTimerId));
    AnswerArrives();
    ASSERT_TRUE(run->OnTimerTick(kHeaderTimerId));
  }
  void WaitUntilSettled() {
    ASSERT_TRUE(WaitFor([&] { return !run->Active(); }));
  }

  RecordingHost host;
  ManualTimers timers;
  RecordingProgress progress;
  ScriptedQuestions questions;
  RecordingWriter writer;
  HandshakeFlags flags;
  CommandEnables enables;
  DownloadImage image;
  std::atomic<bool> portOpen{true};
  std::unique_ptr<DownloadRun> run;
};

TEST_F(DownloadRunTest, CompleteRunWritesQueryHeaderDataAndPrintRequest) {
  questions.printAnswer = true;
  Download();
  // Start writes the model query, starts the query timer at kQueryTick, and marks the answer
  // awaited and the timer running.
  EXPECT_TRUE(timers.Running(kQueryTimerId));
  EXPECT_EQ(timers.Period(kQueryTimerId), kQueryTick);
  EXPECT_EQ(flags.awaitingAnswer, 1u);
  EXPECT_EQ(flags.timerRunning, 1u);

  AnswerArrives();
  // An answered query tick stops that timer, writes the store header, starts the header timer at
  // kHeaderTick and waits again.
  ASSERT_TRUE(run->OnTimerTick(kQueryTimerId));
  EXPECT_FALSE(timers.Running(kQueryTimerId));
  EXPECT_EQ(timers.Period(kHeaderTimerId), kHeaderTick);
  EXPECT_EQ(flags.headerSent, 1u);
  EXPECT_EQ(flags.awaitingAnswer, 1u);
  EXPECT_EQ(run->phase(), RunPhase::kHeaderWait);

  AnswerArrives();
  // An answered header tick leaves the data writes to a worker, so the test waits for the run to
  // settle before reading what was written.
  ASSERT_TRUE(run->OnTimerTick(kHeaderTimerId));
  EXPECT_FALSE(timers.Running(kHeaderTimerId));
  WaitUntilSettled();

  const auto blocks = writer.Blocks();
  // The 8192-byte image goes out as 8192 / 2048 = 4 blocks, after the two handshake writes and
  // before the print request.
  ASSERT_EQ(blocks.size(), 2u + 4u + 1u);
  EXPECT_EQ(blocks[0], ToBytes(kModelQuery));
  EXPECT_EQ(blocks[1], ToBytes(StoreHeader(image)));
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(blocks[2 + k], AreaBytes(image, k * 2048, 2048));
  EXPECT_EQ(blocks[6], PrintRequestText(3));

  EXPECT_EQ(host.Log(), "\nDownload Start >>>>>>\nProcessing......\n<<<<<<    Download End\n\n");
  // Each pane text gives the bytes sent so far in hexadecimal; 0x800 = 2048 is 25% of 8192. The
  // progress bar steps the same way.
  EXPECT_EQ(host.PaneTexts(0),
            (std::vector<std::string>{"000000800H BYTE (25%)", "000001000H BYTE (50%)",
                                      "000001800H BYTE (75%)", "000002000H BYTE (100%)",
                                      "Connection success\r\n"}));
  EXPECT_EQ(progress.Positions(), (std::vector<int>{25, 50, 75, 100}));
  EXPECT_EQ(progress.Opened(), 1);
  EXPECT_EQ(progress.Closed(), 1);
  EXPECT_EQ(questions.YesNoQuestions(), std::vector<std::string>{std::string(kPrintPrompt)});
  EXPECT_EQ(enables.Get(), (CommandEnablesValues{0, 1, 1, 1, 1, 1}));
  EXPECT_EQ(flags.logosDownloaded, 1u);
  EXPECT_EQ(flags.headerSent, 0u);
  EXPECT_EQ(run->outcome(), RunOutcome::kCompleted);
  EXPECT_EQ(run->phase(), RunPhase::kIdle);
  EXPECT_EQ(run->furthestPhase(), RunPhase::kEnding) << "known after the run settled";
}

TEST_F(DownloadRunTest, FourKilobyteImageGoesOutInTwoWritesAtFiftyAndHundredPercent) {
  FillImage(image, 4096, 1);
  Download();
  AnswerBothOnTime();
  WaitUntilSettled();
  EXPECT_EQ(writer.BlockCount(), 2u + 2u);
  EXPECT_EQ(host.PaneTexts(0),
            (std::vector<std::string>{"000000800H BYTE (50%)", "000001000H BYTE (100%)",
                                      "Connection success\r\n"}));
}

TEST_F(DownloadRunTest, ShortLastBlockIsAlsoShownInTheLog) {
  // 3000 bytes make one full block and one of 952. 2048 * 100 / 3000 = 68.27 shows as 68%, so the
  // percentage is truncated, and 3000 is 0xBB8. Only the short last block's line reaches the log.
  FillImage(image, 3000, 1);
  Download();
  AnswerBothOnTime();
  WaitUntilSettled();
  const auto blocks = writer.Blocks();
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[3], AreaBytes(image, 2048, 952));
  EXPECT_EQ(host.PaneTexts(0)[0], "000000800H BYTE (68%)");
  EXPECT_EQ(host.PaneTexts(0)[1], "000000BB8H BYTE (100%)");
  EXPECT_EQ(host.Log(),
            "\nDownload Start >>>>>>\nProcessing......000000BB8H BYTE (100%)\n"
            "<<<<<<    Download End\n\n");
}

TEST_F(DownloadRunTest, AnsweringNoSendsNothingAndKeepsTestPrintEnabled) {
  // Answering No writes no print request and leaves the test print command enabled.
  questions.printAnswer = false;
  Download();
  AnswerBothOnTime();
  WaitUntilSettled();
  EXPECT_EQ(writer.BlockCount(), 2u + 4u);
  EXPECT_EQ(questions.YesNoQuestions().size(), 1u);
  EXPECT_EQ(enables.testPrint, 1u);
  EXPECT_EQ(flags.logosDownloaded, 1u);
}

// ---- answer timing, for both waits ----

struct TimingCase {
  const char* name;
  int timerId;
  int unansweredTicks;  // before the answer; 7 or more: no answer in time
};

class AnswerTimingTest : public DownloadRunTest, public testing::WithParamInterface<TimingCase> {};

TEST_P(AnswerTimingTest, AnswerUpToTheSeventhTickMovesOnLaterTimesOut) {
  const TimingCase& c = GetParam();
  flags.logosDownloaded = 1;  // a time-out clears it
  Download();
  if (c.timerId == kHeaderTimerId) {
    AnswerArrives();
    ASSERT_TRUE(run->OnTimerTick(kQueryTimerId));
  }
  const size_t writesBefore = writer.BlockCount();
  // Up to kToleratedTicks unanswered ticks are tolerated, each counted in retryCount while the
  // timer keeps running. An answer on the next tick moves the run on and resets the count.
  const int ticks = std::min(c.unansweredTicks, kToleratedTicks);
  UnansweredTicks(c.timerId, ticks);
  EXPECT_EQ(run->retryCount(), ticks);
  EXPECT_TRUE(timers.Running(c.timerId));

  if (c.unansweredTicks <= kToleratedTicks) {
    AnswerArrives();
    ASSERT_TRUE(run->OnTimerTick(c.timerId));
    EXPECT_FALSE(timers.Running(c.timerId));
    if (c.timerId == kQueryTimerId) {
      EXPECT_EQ(writer.Blocks().back(), ToBytes(StoreHeader(image)));
      EXPECT_EQ(run->retryCount(), 0);
    } else {
      WaitUntilSettled();
      EXPECT_EQ(run->outcome(), RunOutcome::kCompleted);
    }
    EXPECT_EQ(host.Log().find("Timeout"), std::string::npos);
    return;
  }

  // The seventh unanswered tick.
  EXPECT_FALSE(run->OnTimerTick(c.timerId));
  // The timeout message gives 3000 ms for the query wait and 3300 ms for the header wait. A
  // timeout writes nothing more, stops the timer, clears every handshake flag and logosDownloaded,
  // and leaves the run inactive.
  const int ms = c.timerId == kQueryTimerId ? 3000 : 3300;
  EXPECT_EQ(host.Log(), ">>> Timeout " + std::to_string(ms) + "ms (No response from printer)\n");
  EXPECT_FALSE(timers.Running(c.timerId));
  EXPECT_EQ(writer.BlockCount(), writesBefore);
  EXPECT_EQ(enables.Get(), (CommandEnablesValues{0, 1, 1, 1, 1, 0}));
  EXPECT_EQ(flags.timerRunning, 0u);
  EXPECT_EQ(flags.headerSent, 0u);
  EXPECT_EQ(flags.awaitingAnswer, 0u);
  EXPECT_EQ(flags.logosDownloaded, 0u);
  EXPECT_EQ(run->retryCount(), 0);
  EXPECT_FALSE(run->Active());
  EXPECT_EQ(run->outcome(), RunOutcome::kTimedOut);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnswerTimingTest,
                         testing::Values(TimingCase{"query_first_tick", kQueryTimerId, 0},
                                         TimingCase{"query_seventh_tick", kQueryTimerId, 6},
                                         TimingCase{"query_never", kQueryTimerId, 7},
                                         TimingCase{"header_first_tick", kHeaderTimerId, 0},
                                         TimingCase{"header_seventh_tick", kHeaderTimerId, 6},
                                         TimingCase{"header_never", kHeaderTimerId, 7}),
                         [](const testing::TestParamInfo<TimingCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(DownloadRunTest, LateAnswerAfterTimeOutDoesNotMoveTheRun) {
  Download();
  UnansweredTicks(kQueryTimerId, kToleratedTicks);
  EXPECT_FALSE(run->OnTimerTick(kQueryTimerId));
  // The answer comes now; the timer is gone, and the next run starts clean from it.
  AnswerArrives();
  EXPECT_FALSE(timers.Running(kQueryTimerId));
  Download();
  EXPECT_TRUE(run->OnTimerTick(kQueryTimerId));
  EXPECT_EQ(writer.BlockCount(), 2u) << "two model queries, no store header";
}

// ---- the printer's '.' ----

TEST_F(DownloadRunTest, DotDuringQueryWaitLeavesTimerOneToTimeOut) {
  Download();
  UnansweredTicks(kQueryTimerId, 2);
  // After two unanswered ticks a '.' arrives. The query timer keeps going, so the remaining ticks
  // reach the 3000 ms timeout with only the query written.
  DotArrives();
  EXPECT_TRUE(timers.Running(kQueryTimerId));
  EXPECT_TRUE(run->Active());
  UnansweredTicks(kQueryTimerId, kToleratedTicks - 2);
  EXPECT_FALSE(run->OnTimerTick(kQueryTimerId));
  EXPECT_NE(host.Log().find(">>> Timeout 3000ms"), std::string::npos);
  EXPECT_EQ(writer.BlockCount(), 1u);
  EXPECT_EQ(run->outcome(), RunOutcome::kTimedOut);
  EXPECT_EQ(run->furthestPhase(), RunPhase::kQueryWait);
}

TEST_F(DownloadRunTest, DotDuringHeaderWaitEndsTheRunWithoutAMessage) {
  Download();
  AnswerArrives();
  ASSERT_TRUE(run->OnTimerTick(kQueryTimerId));
  UnansweredTicks(kHeaderTimerId, 3);
  // Since the '.' stops the header timer, the header wait ends with kEndedByPrinter. Nothing is
  // logged and nothing is written beyond query and header.
  DotArrives();
  EXPECT_FALSE(timers.Running(kHeaderTimerId));
  EXPECT_FALSE(run->Active());
  EXPECT_EQ(run->outcome(), RunOutcome::kEndedByPrinter);
  EXPECT_EQ(run->furthestPhase(), RunPhase::kHeaderWait);
  EXPECT_EQ(writer.BlockCount(), 2u);
  EXPECT_EQ(host.Log(), "");
}

// ---- Start ----

struct RefusalCase {
  const char* name;
  bool open;
  uint64_t length;
  const char* line;
};

class StartRefusalTest : public DownloadRunTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(StartRefusalTest, RefusesWithItsLineAndChangesNothing) {
  const RefusalCase& c = GetParam();
  // Each refusal must log its line and leave flags, timers and enables exactly as they were. A
  // closed port is reported before an empty image.
  portOpen = c.open;
  image.length = c.length;
  flags.logosDownloaded = 1;
  flags.answerReceived = 1;
  EXPECT_FALSE(run->Start());
  EXPECT_EQ(host.Log(), c.line);
  EXPECT_EQ(writer.BlockCount(), 0u);
  EXPECT_EQ(timers.StartCount(kQueryTimerId), 0);
  EXPECT_EQ(flags.awaitingAnswer, 0u);
  EXPECT_EQ(flags.answerReceived, 1u);
  EXPECT_EQ(flags.logosDownloaded, 1u);
  EXPECT_EQ(enables.Get(), kPortOpenPattern);
  EXPECT_FALSE(run->Active());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartRefusalTest,
    testing::Values(RefusalCase{"closed_and_empty", false, 0, "Not connecting the port!\n"},
                    RefusalCase{"closed", false, 8192, "Not connecting the port!\n"},
                    RefusalCase{"empty", true, 0, "Not Loading the file!\n"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(DownloadRunTest, StartDropsAStaleAnswerAndAnyTimerLeftRunning) {
  // Start must stop a header timer left running and drop the stale answer. The first query tick
  // then counts as retry 1 and writes nothing.
  timers.StartTimer(kHeaderTimerId, kHeaderTick);
  flags.answerReceived = 1;
  Download();
  EXPECT_FALSE(timers.Running(kHeaderTimerId));
  EXPECT_EQ(flags.answerReceived, 0u);
  ASSERT_TRUE(run->OnTimerTick(kQueryTimerId));
  EXPECT_EQ(writer.BlockCount(), 1u) << "no store header without a fresh answer";
  EXPECT_EQ(run->retryCount(), 1);
}

TEST_F(DownloadRunTest, PrintRequestAsksForTheLogosCountedAtStart) {
  questions.printAnswer = true;
  Download();
  // The logo count is taken at Start, so changing lastIndex to 59 afterwards still requests 3.
  image.lastIndex = 59;  // a load between Start and the prompt changes nothing
  AnswerBothOnTime();
  WaitUntilSettled();
  EXPECT_EQ(writer.Blocks().back(), PrintRequestText(3));
}

// ---- a transfer that does not finish ----

struct BreakCase {
  const char* name;
  bool userDisconnects;  // Disconnect: the handler notes it, closes, sets the closed pattern
  bool deviceLost;       // the receive thread saw the port vanish and set the closed pattern
  size_t partialBytes;   // of the failing write
};

class BrokenTransferTest : public DownloadRunTest, public testing::WithParamInterface<BreakCase> {};

TEST_P(BrokenTransferTest, StopsAtTheFirstFailedWrite) {
  const BreakCase& c = GetParam();
  questions.printAnswer = true;
  flags.logosDownloaded = 1;
  // Writes: 0 query, 1 header, 2.. data. Hold the worker before its third data block.
  writer.Gate(4);
  Download();
  AnswerBothOnTime();
  // The pane shows two texts once two data blocks (4096 bytes) are out. Write 4 then fails after
  // c.partialBytes, so the log reports 4096 plus that many bytes.
  ASSERT_TRUE(WaitFor([&] { return host.PaneTexts(0).size() == 2; }));
  // A user disconnect is noted before the port closes, so the run ends with the normal Download
  // End and kPortClosed. A lost device is reported as a failed transfer.
  if (c.userDisconnects) run->NotePortClosingByUser();
  if (c.userDisconnects || c.deviceLost) {
    portOpen = false;
    enables.Set(kPortClosedPattern);
  }
  writer.FailFrom(4, c.partialBytes);
  writer.Release(100);
  WaitUntilSettled();

  EXPECT_EQ(writer.BlockCount(), 5u) << "nothing written after the failed write";
  EXPECT_EQ(run->furthestPhase(), RunPhase::kEnding);
  EXPECT_TRUE(questions.YesNoQuestions().empty());
  EXPECT_EQ(enables.testPrint, 0u);
  EXPECT_EQ(flags.logosDownloaded, 0u);
  EXPECT_EQ(flags.headerSent, 0u);
  // After any broken transfer, test print stays disabled and logosDownloaded cleared, while load,
  // download and serial setting come back.
  EXPECT_EQ(enables.loadImage, 1u);
  EXPECT_EQ(enables.download, 1u);
  EXPECT_EQ(enables.serialSetting, 1u);
  EXPECT_EQ(progress.Closed(), 1);
  const std::string log = host.Log();
  if (c.userDisconnects) {
    EXPECT_EQ(log, "\nDownload Start >>>>>>\nProcessing......\n<<<<<<    Download End\n\n");
    EXPECT_EQ(run->outcome(), RunOutcome::kPortClosed);
  } else {
    EXPECT_EQ(log, "\nDownload Start >>>>>>\nProcessing......\n<<<<<<    Download failed: " +
                       std::to_string(4096 + c.partialBytes) + " of 8192 bytes sent\n\n");
    EXPECT_EQ(host.PaneTexts(0).back(), "Download failed");
    EXPECT_EQ(run->outcome(), RunOutcome::kTransferFailed);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenTransferTest,
                         testing::Values(BreakCase{"write_fails_port_open", false, false, 0},
                                         BreakCase{"write_cut_short", false, false, 100},
                                         BreakCase{"device_lost", false, true, 0},
                                         BreakCase{"user_disconnects", true, false, 0}),
                         [](const testing::TestParamInfo<BreakCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- a line lost while every write returned ----

enum class LossAt { kBeforeStart, kBetweenWrites, kAfterTheLastWrite };

struct LossCase {
  const char* name;
  LossAt when;
  RunOutcome outcome;
};

class LineLossTest : public DownloadRunTest, public testing::WithParamInterface<LossCase> {};

TEST_P(LineLossTest, OnlyALossSinceStartFailsTheRun) {
  const LossCase& c = GetParam();
  questions.printAnswer = true;
  // A loss noted before Start does not count. A loss noted just before the third data block fails
  // the run although every write returned. A loss during an hour-long pause ends the pause at once
  // and also fails it, with all 8192 bytes shown as sent but no prompt and no print request.
  if (c.when == LossAt::kBeforeStart) run->NoteLineLost();
  if (c.when == LossAt::kBetweenWrites) writer.BeforeWrite(4, [&] { run->NoteLineLost(); });
  if (c.when == LossAt::kAfterTheLastWrite) run->SetPromptPause(std::chrono::hours(1));
  Download();
  AnswerBothOnTime();
  if (c.when == LossAt::kAfterTheLastWrite) {
    ASSERT_TRUE(WaitFor([&] { return run->phase() == RunPhase::kEnding; }));
    run->NoteLineLost();  // ends the pause at once
  }
  WaitUntilSettled();
  EXPECT_EQ(run->outcome(), c.outcome);
  EXPECT_EQ(writer.BlockCount(), 2u + 4u + (c.outcome == RunOutcome::kCompleted ? 1u : 0u));
  const std::string end = c.outcome == RunOutcome::kCompleted
                              ? "<<<<<<    Download End\n\n"
                              : "<<<<<<    Download failed: 8192 of 8192 bytes sent\n\n";
  EXPECT_EQ(host.Log(), "\nDownload Start >>>>>>\nProcessing......\n" + end);
  EXPECT_EQ(questions.YesNoQuestions().size(), c.outcome == RunOutcome::kCompleted ? 1u : 0u);
  EXPECT_EQ(flags.logosDownloaded, c.outcome == RunOutcome::kCompleted ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineLossTest,
    testing::Values(LossCase{"before_start", LossAt::kBeforeStart, RunOutcome::kCompleted},
                    LossCase{"between_writes", LossAt::kBetweenWrites, RunOutcome::kTransferFailed},
                    LossCase{"after_the_last_write", LossAt::kAfterTheLastWrite,
                             RunOutcome::kTransferFailed}),
    [](const testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

struct WaitDisconnectCase {
  const char* name;
  int timerId;
  int ms;
};

class DisconnectDuringWaitTest : public DownloadRunTest,
                                 public testing::WithParamInterface<WaitDisconnectCase> {};

TEST_P(DisconnectDuringWaitTest, TimerRunsOnToTheTimeOut) {
  const WaitDisconnectCase& c = GetParam();
  Download();
  if (c.timerId == kHeaderTimerId) {
    AnswerArrives();
    ASSERT_TRUE(run->OnTimerTick(kQueryTimerId));
  }
  // Disconnecting during a handshake wait leaves the timer running to its timeout. The timeout
  // then keeps the closed pattern rather than restoring the port-open one.
  run->NotePortClosingByUser();
  portOpen = false;
  enables.Set(kPortClosedPattern);
  UnansweredTicks(c.timerId, kToleratedTicks);
  EXPECT_FALSE(run->OnTimerTick(c.timerId));
  EXPECT_NE(host.Log().find(">>> Timeout " + std::to_string(c.ms) + "ms"), std::string::npos);
  EXPECT_EQ(enables.Get(), kPortClosedPattern);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisconnectDuringWaitTest,
                         testing::Values(WaitDisconnectCase{"query_wait", kQueryTimerId, 3000},
                                         WaitDisconnectCase{"header_wait", kHeaderTimerId, 3300}),
                         [](const testing::TestParamInfo<WaitDisconnectCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- runs and their workers ----

TEST_F(DownloadRunTest, NewRunDuringTheLastPromptKeepsItsOwnState) {
  std::promise<void> secondRunWaiting;
  std::shared_future<void> release = secondRunWaiting.get_future().share();
  // The first run's worker blocks inside its prompt until the promise is kept, which happens only
  // after the second run has reached its header wait.
  questions.beforeYesNo = [release] { release.wait(); };
  Download();
  AnswerBothOnTime();
  ASSERT_TRUE(WaitFor([&] { return questions.YesNoQuestions().size() == 1; }));
  // The commands are enabled again while the prompt is open: a second run begins. (Its own
  // prompt passes the hook at once: the promise is kept by then.)
  Download();
  AnswerArrives();
  ASSERT_TRUE(run->OnTimerTick(kQueryTimerId));
  secondRunWaiting.set_value();
  // The first worker ends now; the second run must still be waiting for its header answer.
  ASSERT_TRUE(WaitFor([&] { return progress.Closed() == 1; }));
  EXPECT_EQ(run->phase(), RunPhase::kHeaderWait);
  EXPECT_EQ(run->furthestPhase(), RunPhase::kHeaderWait) << "the new run's own";
  EXPECT_TRUE(run->Active());
  AnswerArrives();
  ASSERT_TRUE(run->OnTimerTick(kHeaderTimerId));
  WaitUntilSettled();
  EXPECT_EQ(run->outcome(), RunOutcome::kCompleted);
  EXPECT_EQ(questions.YesNoQuestions().size(), 2u);
}

// The last run's prompt is still open when a new run begins; the user answers it Yes only
// then. That answer must not put a print request into the new run's line.
TEST_F(DownloadRunTest, AnOldPromptAnsweredAfterANewRunBeganSendsNothing) {
  std::promise<void> answerGiven;
  std::shared_future<void> given = answerGiven.get_future().share();
  std::atomic<bool> firstAsked{false};
  questions.beforeYesNo = [&] {
    // Only the first prompt blocks; the exchange lets the second run's prompt pass straight
    // through.
    if (!firstAsked.exchange(true)) given.wait();
  };
  questions.printAnswer = true;
  Download();
  AnswerBothOnTime();
  ASSERT_TRUE(WaitFor([&] { return questions.YesNoQuestions().size() == 1; }));
  const int withdrawnBefore = questions.yesNoWithdrawn;
  // Starting the new run withdraws the open prompt. The Yes given to it afterwards must write no
  // print request.
  Download();  // the commands are enabled while the prompt is open
  EXPECT_EQ(questions.yesNoWithdrawn, withdrawnBefore + 1) << "the open prompt is withdrawn";
  const size_t writesOfTheNewRun = writer.BlockCount();  // its model query
  answerGiven.set_value();
  ASSERT_TRUE(WaitFor([&] { return progress.Closed() == 1; }));
  EXPECT_EQ(writer.BlockCount(), writesOfTheNewRun) << "no print request for the old run";
  EXPECT_TRUE(run->Active());
  AnswerBothOnTime();
  WaitUntilSettled();
  EXPECT_EQ(run->outcome(), RunOutcome::kCompleted);
  EXPECT_EQ(writer.Blocks().back(), PrintRequestText(3)) << "the new run's own prompt prints";
  // The new run adds its header, four data blocks and its print request to the query already
  // counted.
  EXPECT_EQ(writer.BlockCount(), writesOfTheNewRun + 1 + 4 + 1);
}

TEST_F(DownloadRunTest, StoppedWorkerEndsAfterItsCurrentWriteWithoutPrompt) {
  writer.Gate(3);  // query, header, the first data block
  questions.printAnswer = true;
  Download();
  AnswerBothOnTime();
  ASSERT_TRUE(WaitFor([&] { return writer.BlockCount() == 3; }));
  EXPECT_FALSE(run->WorkersFinished());
  // The writer is holding the worker after three writes. After StopWorkers the worker finishes at
  // most the write under way, asks nothing, and leaves logosDownloaded cleared.
  run->StopWorkers();
  writer.Release(100);
  ASSERT_TRUE(WaitFor([&] { return run->WorkersFinished(); }));
  EXPECT_LE(writer.BlockCount(), 4u) << "no more than the write under way";
  EXPECT_TRUE(questions.YesNoQuestions().empty());
  EXPECT_EQ(flags.logosDownloaded, 0u);
}

TEST_F(DownloadRunTest, DestroyingTheRunDuringThePauseSkipsThePrompt) {
  // An hour-long pause would hold the worker before the prompt. Destroying the run must cut the
  // pause short, skip the prompt and leave both timers stopped.
  run->SetPromptPause(std::chrono::hours(1));
  Download();
  AnswerBothOnTime();
  ASSERT_TRUE(WaitFor([&] { return run->phase() == RunPhase::kEnding; }));
  run.reset();  // returns once the worker has seen the stop, not after an hour
  EXPECT_TRUE(questions.YesNoQuestions().empty());
  EXPECT_FALSE(timers.Running(kQueryTimerId));
  EXPECT_FALSE(timers.Running(kHeaderTimerId));
}

}  // namespace
}  // namespace lorvane

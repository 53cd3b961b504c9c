// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The summary of a job on several ports: how each run's end is named, and the table.

#include "cli/fleet_summary.h"

#include <gtest/gtest.h>

namespace lorvane::cli {
namespace {

// One row of the table: the download's outcome and whether the line was lost, the PortResult and
// text the summary should give, and a name that becomes the test's suffix.
struct EndCase {
  const char* name;
  RunOutcome outcome;
  bool lineLost;
  PortResult result;
  const char* text;
};

class DownloadEnd : public testing::TestWithParam<EndCase> {};

// ResultOfDownload turns an outcome and the lost-line flag into a PortResult, ResultText names it,
// and among these rows Succeeded holds only for kStored.
TEST_P(DownloadEnd, IsNamedForTheSummary) {
  const EndCase& c = GetParam();
  const PortResult result = ResultOfDownload(c.outcome, c.lineLost);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(ResultText({"COM1", result}), c.text);
  EXPECT_EQ(Succeeded(result), c.result == PortResult::kStored);
}

// A lost line outweighs the outcome: both kTransferFailed and kTimedOut become kLineLost, "line
// lost", when lineLost is set.
INSTANTIATE_TEST_SUITE_P(
    Rows, DownloadEnd,
    testing::Values(
        EndCase{"completed", RunOutcome::kCompleted, false, PortResult::kStored, "stored"},
        EndCase{"timed_out", RunOutcome::kTimedOut, false, PortResult::kNoAnswer, "no answer"},
        EndCase{"dot", RunOutcome::kEndedByPrinter, false, PortResult::kRefused, "refused"},
        EndCase{"write_failed", RunOutcome::kTransferFailed, false, PortResult::kTransferFailed,
                "transfer failed"},
        EndCase{"device_gone", RunOutcome::kTransferFailed, true, PortResult::kLineLost,
                "line lost"},
        EndCase{"gone_before_answering", RunOutcome::kTimedOut, true, PortResult::kLineLost,
                "line lost"}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// A stopped port's text names the stage it reached, and StageOfPhase folds run phases into stages:
// kHeaderWait counts as the handshake, kEnding as the transfer.
TEST(PortSummary, StoppedJobsSayHowFarTheyCame) {
  EXPECT_EQ(ResultText({"COM1", PortResult::kStopped, PortStage::kConnecting}),
            "stopped while connecting");
  EXPECT_EQ(ResultText({"COM1", PortResult::kStopped, StageOfPhase(RunPhase::kHeaderWait)}),
            "stopped in handshake");
  EXPECT_EQ(ResultText({"COM1", PortResult::kStopped, StageOfPhase(RunPhase::kEnding)}),
            "stopped in transfer");
  EXPECT_FALSE(Succeeded(PortResult::kStopped));
  EXPECT_TRUE(Succeeded(PortResult::kSent));
  EXPECT_FALSE(Succeeded(PortResult::kNotSent));
}

// The port column is as wide as the longest name plus two ("/dev/ttyUSB12", 13, gives 15), and the
// result column is 19 + 2 for "stopped in transfer". Counts are right-aligned, and seconds are
// rounded to one decimal, so 18.26 shows as 18.3 and 3 as 3.0.
TEST(PortSummary, TableAlignsNamesLeftAndNumbersRight) {
  const PortReport reports[] = {
      {"COM3", PortResult::kStored, PortStage::kTransfer, 8, 204800, 18.26},
      {"/dev/ttyUSB12", PortResult::kFailedToOpen, PortStage::kConnecting, 0, 0, 0.01},
      {"COM10", PortResult::kStopped, PortStage::kTransfer, 0, 40960, 3},
  };
  EXPECT_EQ(SummaryTable(reports),
            "port           result               logos   bytes  seconds\n"
            "COM3           stored                   8  204800     18.3\n"
            "/dev/ttyUSB12  failed to open           0       0      0.0\n"
            "COM10          stopped in transfer      0   40960      3.0\n");
}

// A port named with control characters (a --device path may hold any byte but '/' and NUL)
// keeps its row on one line: they show escaped, as in file names.
TEST(PortSummary, ControlCharactersInAPortNameShowEscaped) {
  const PortReport reports[] = {
      {"/tmp/a\nb\tc", PortResult::kFailedToOpen, PortStage::kConnecting, 0, 0, 0.01},
      {"/tmp/\x1b[31m", PortResult::kStored, PortStage::kTransfer, 1, 4096, 1},
  };
  // Widths come from the escaped text. "/tmp/\x1b[31m" shown escaped is 13 characters, so the port
  // column is 15. The bytes column keeps the header's width, since "4096" is narrower than
  // "bytes".
  EXPECT_EQ(SummaryTable(reports),
            "port           result          logos  bytes  seconds\n"
            "/tmp/a\\nb\\tc   failed to open      0      0      0.0\n"
            "/tmp/\\x1b[31m  stored              1   4096      1.0\n");
}

}  // namespace
}  // namespace lorvane::cli

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "cli/fleet_summary.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <utility>
#include <vector>

#include "imaging/image_error.h"

namespace lorvane::cli {
namespace {

// ResultText searches this table in order. A result that is not listed shows as "failed".
constexpr std::pair<PortResult, const char*> kResultTexts[] = {
    {PortResult::kStored, "stored"},
    {PortResult::kSent, "sent"},
    {PortResult::kNoAnswer, "no answer"},
    {PortResult::kRefused, "refused"},
    {PortResult::kLineLost, "line lost"},
    {PortResult::kFailedToOpen, "failed to open"},
    {PortResult::kTransferFailed, "transfer failed"},
    {PortResult::kNotSent, "not sent"},
    {PortResult::kStopped, "stopped"},
};

// Each text starts with a space so it can be appended to "stopped". For example, kStopped with
// kHandshake gives "stopped in handshake".
constexpr std::pair<PortStage, const char*> kStageTexts[] = {
    {PortStage::kConnecting, " while connecting"},
    {PortStage::kHandshake, " in handshake"},
    {PortStage::kTransfer, " in transfer"},
};

// `format` must match the type of `value`. snprintf cuts anything longer than 63 characters to fit
// the buffer.
std::string Cell(const char* format, auto value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::string ResultText(const PortReport& report) {
  std::string text = "failed";
  // The last match wins. The result enum has one entry each, so at most one matches.
  for (const auto& [result, words] : kResultTexts)
    if (result == report.result) text = words;
  // The stage is added only to a stopped job. Every other result ignores `reached`.
  if (report.result == PortResult::kStopped) {
    for (const auto& [stage, words] : kStageTexts)
      if (stage == report.reached) text += words;
  }
  return text;
}

bool Succeeded(PortResult result) {
  return result == PortResult::kStored || result == PortResult::kSent;
}

// The order of the tests decides the result. A completed run is stored even if the line was lost.
// A printer's refusal ranks before a lost line. A lost line ranks before a timeout, so a timeout
// while the device was gone reads "line lost".
PortResult ResultOfDownload(RunOutcome outcome, bool lineLost) {
  if (outcome == RunOutcome::kCompleted) return PortResult::kStored;
  if (outcome == RunOutcome::kEndedByPrinter) return PortResult::kRefused;
  if (lineLost) return PortResult::kLineLost;
  if (outcome == RunOutcome::kTimedOut) return PortResult::kNoAnswer;
  return PortResult::kTransferFailed;
}

PortStage StageOfPhase(RunPhase phase) {
  switch (phase) {
    case RunPhase::kQueryWait:
    case RunPhase::kHeaderWait:
      return PortStage::kHandshake;
    case RunPhase::kTransfer:
    case RunPhase::kEnding:
      return PortStage::kTransfer;
    // kIdle, and any value outside the enum, leaves the switch and counts as still connecting.
    case RunPhase::kIdle:
      break;
  }
  return PortStage::kConnecting;
}

std::string SummaryTable(std::span<const PortReport> reports) {
  // The heading row is measured with the others, so each column is at least as wide as its
  // heading.
  std::vector<std::vector<std::string>> rows{{"port", "result", "logos", "bytes", "seconds"}};
  for (const PortReport& r : reports) {
    rows.push_back({PrintableName(r.name), ResultText(r), Cell("%d", r.logos),
                    Cell("%" PRIu64, r.bytes), Cell("%.1f", r.seconds)});
  }
  // Two passes: first the widest cell of each column, then each cell padded to that width.
  std::vector<size_t> widths(rows[0].size(), 0);
  for (const auto& row : rows)
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  std::string table;
  for (const auto& row : rows) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      const std::string pad(widths[c] - row[c].size(), ' ');
      // Names and results read from the left, numbers line up on the right.
      line += c < 2 ? row[c] + pad : pad + row[c];
      if (c + 1 < row.size()) line += "  ";
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    table += line + "\n";
  }
  return table;
}

}  // namespace lorvane::cli

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "cli/download_job.h"

#include <cstdio>
#include <string>
#include <utility>

#include "config/dialog_forms.h"

namespace lorvane::cli {
namespace {

// Outcomes not listed here get the general reason at the end of EndingReason.
constexpr std::pair<RunOutcome, const char*> kEndingReasons[] = {
    {RunOutcome::kTimedOut, "the printer did not answer in time; nothing was stored"},
    {RunOutcome::kEndedByPrinter, "the printer refused the download ('.'); nothing was stored"},
    {RunOutcome::kTransferFailed, "the transfer failed; the printer may not hold the logos"},
    {RunOutcome::kPortClosed, "the port closed during the transfer"},
};

}  // namespace

bool EveryFileLoaded(const DownloadImage& image, size_t fileCount) {
  // `lastIndex` is the index of the last logo, so the count is lastIndex + 1: three files loaded
  // give lastIndex 2.
  if (static_cast<size_t>(image.lastIndex + 1) == fileCount) return true;
  std::fprintf(stderr, "lorvane-cli download: not every file was loaded; nothing sent\n");
  return false;
}

StoreEnd StoreLoadedLogos(LogoStation& station, CliEventLoop& loop,
                          const std::function<bool()>& stop) {
  StoreEnd end;
  station.Connect();
  // Whether Connect opened the port is read from the port's connected state.
  end.opened = station.port().connected();
  if (!end.opened) return end;
  // A stop that came while the port opened: nothing goes out.
  if (stop()) {
    end.stopped = true;
    return end;
  }
  station.Download();
  // The tick handler is set before RunUntil, the only place ticks are delivered; it holds
  // `station` by reference, which outlives the wait.
  loop.SetTickHandler([&station](int id) { station.OnTimerTick(id); });
  // Waits until the run is no longer active or `stop` says so.
  loop.RunUntil([&] { return !station.run().Active() || stop(); });
  // Counted as stopped only when the run is still active; a run that settled while `stop` turned
  // true counts as settled.
  end.stopped = station.run().Active();
  end.outcome = station.run().outcome();
  end.reached = station.run().furthestPhase();
  end.bytes = station.run().bytesSent();
  return end;
}

void ApplyModel(int modelIndex, ConnectionSettings& settings) {
  NewConnectionForm form;
  // A one-item port list with index 0 keeps the current port: portNumber 3 gives the item "COM3",
  // so only the model's speed and flow control change.
  form.portItems = {"COM" + std::to_string(settings.portNumber)};
  form.portIndex = 0;
  form.modelIndex = modelIndex;
  ApplyNewConnectionForm(form, settings);
}

const char* EndingReason(RunOutcome outcome) {
  for (const auto& [known, reason] : kEndingReasons)
    if (known == outcome) return reason;
  // The wording for any outcome not in the table, kNone included.
  return "the download did not complete";
}

}  // namespace lorvane::cli

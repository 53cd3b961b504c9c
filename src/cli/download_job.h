// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The part of `download` that one port does with logos already loaded: connect, run the
// download with the station's timers driven from the caller's event loop, answer the print
// prompt. The single-port command and each port of a several-port command run this same
// sequence; they differ only in how they report its end.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "cli/cli_event_loop.h"
#include "config/connection_settings.h"
#include "imaging/download_image.h"
#include "protocol/download_run.h"
#include "protocol/logo_station.h"

namespace lorvane::cli {

struct StoreEnd {
  bool opened = false;   // the port opened (else nothing was sent)
  bool stopped = false;  // `stop` ended the wait while the run was still going
  RunOutcome outcome = RunOutcome::kNone;
  RunPhase reached = RunPhase::kIdle;  // the furthest phase the run reached
  uint64_t bytes = 0;                  // logo data sent, as the run's end line counts it
};

// True when every one of `fileCount` files became a logo of `image`; else says on standard
// error that nothing is sent, as a load that refused a file sends nothing.
bool EveryFileLoaded(const DownloadImage& image, size_t fileCount);

// Connects the station and stores its loaded logos, on the calling thread (the loop's). Returns
// once the run has settled, or when `stop` (looked at once the port is open, then every few
// milliseconds) says so.
StoreEnd StoreLoadedLogos(
    LogoStation& station, CliEventLoop& loop,
    const std::function<bool()>& stop = [] { return false; });

// The model's speed and flow control, through the Port Setting dialog's own rule; the port
// number stays as the port argument set it. `modelIndex` is an index into kPrinterModels.
void ApplyModel(int modelIndex, ConnectionSettings& settings);

// Why a run that did not complete ended, in a few words for standard error.
const char* EndingReason(RunOutcome outcome);

}  // namespace lorvane::cli

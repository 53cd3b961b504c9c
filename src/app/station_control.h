// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// What the window asks of the program's run-time state: the command bodies, the typed-key
// path, the terminal options and the command-enable flags. In the program this is the
// LogoStation (logo_station_control.h); the window's tests give their own. The window only
// forwards user events here: every enabling rule lives behind this interface.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/connection_settings.h"
#include "config/paper_settings.h"
#include "imaging/download_image.h"
#include "imaging/load_job.h"
#include "imaging/logo_packer.h"
#include "terminal/command_enables.h"
#include "terminal/front_end.h"

namespace lorvane::app {

class StationControl {
 public:
  virtual ~StationControl() = default;

  // Command bodies; user-interface thread.
  virtual void Connect() = 0;
  virtual void Disconnect() = 0;
  virtual void LoadImageFile() = 0;
  virtual void Download() = 0;
  virtual void SerialPortSetting() = 0;
  virtual void NewConnection() = 0;
  virtual void LogoTestPrint() = 0;

  // A tick of response timer 1 or 3; user-interface thread.
  virtual void OnTimerTick(int timerId) = 0;

  // A typed key for the printer; true when it was written.
  virtual bool SendTypedChar(uint8_t c) = 0;

  virtual const ConnectionSettings& settings() = 0;
  virtual const CommandEnables& enables() = 0;

  // The Logos panel and dropped files; user-interface thread. Each edit packs and lists the
  // logos again and returns false when it was refused (nothing changed). Dropped files and
  // Add pictures… start a load that adds to the logos held.
  virtual bool LoadFiles(const std::vector<std::string>& paths) = 0;
  virtual bool AddPictures() = 0;
  virtual bool RemoveLogo(int index) = 0;
  virtual bool MoveLogo(int from, int to) = 0;
  // Puts back logos the station held before (undo and redo), packed and listed again.
  virtual bool RestoreLogos(const std::vector<LoadedLogo>& logos) = 0;
  virtual const std::vector<LoadedLogo>& logos() = 0;
  // The download image the logos are packed in (its length, checksum and last index).
  virtual const DownloadImage& image() = 0;
  virtual uint64_t logosVersion() = 0;  // moves on with every change of the logos
  virtual const PaperSettings& paper() = 0;
  virtual void ChangePaper(const PaperSettings& paper) = 0;  // kept in the settings file

  // A load runs while the window goes on (Load Image file, drops, Add pictures…): true
  // until it ends (its files all taken, or cancelled), when logos() and logosVersion()
  // change once. Edits and undo wait for that end.
  virtual bool loading() const = 0;
  // The file it is at; nothing while no load runs or it waits for the dialog.
  virtual std::optional<LoadProgress> loadProgress() = 0;
  // Whether the logos may be edited now: not while a download run reads the image, nor while
  // a load makes it.
  bool takesEdits() { return enables().loadImage != 0 && !loading(); }
  // Ends it as the dialog's Cancel would: the logos taken so far stay.
  virtual void CancelLoad() = 0;
  // The answer to WindowServices::logosReady, on the user-interface thread.
  virtual void TakeLoadedLogos() = 0;
};

// The services the window gives the station; the station keeps the references.
struct WindowServices {
  TerminalHost& host;
  ResponseTimers& timers;
  ProgressDisplay& progress;
  UserQuestions& questions;
  // Called from a load's worker threads when it has logos to take: the window then calls
  // TakeLoadedLogos() on its own thread.
  std::function<void()> logosReady = {};
};

using StationFactory = std::function<std::unique_ptr<StationControl>(WindowServices)>;

}  // namespace lorvane::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The run-time state that the terminal view owns, and the bodies of its commands: the port
// session, the download image, the download run and the command-enable flags. The desktop
// window and the command-line tool both drive this one object; each handler applies the
// enabling transitions of its command, so no front end repeats them.
//
// It also keeps the logos of the last load (each one's PCX file), so the window's Logos
// panel can remove and reorder them: every change packs the image again through the load
// command's own packing and lists it again, and Logo Test Print follows the load rule for
// the new count.
//
// Loads make their logos on worker threads (load_job.h). Given a `logosReady` call, a load
// runs while the front end's event loop goes on: the command starts it and returns, and the
// front end answers each ready call with TakeLoadedLogos() on its user-interface thread,
// where the logos are listed and packed in the order of the files. Without one, a load runs
// to its end before its command returns. Either way the logos, and logosVersion(), change
// once, when the load ends; while it runs, loading() is true and the image is the load's:
// Download, another load and the panel's edits wait for its end.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/connection_settings.h"
#include "config/paper_settings.h"
#include "imaging/download_image.h"
#include "imaging/load_job.h"
#include "imaging/logo_packer.h"
#include "serial/handshake_flags.h"
#include "serial/port_session.h"
#include "terminal/command_enables.h"
#include "terminal/front_end.h"

namespace lorvane {

class DownloadRun;

struct StationServices {
  TerminalHost& host;
  ResponseTimers& timers;
  ProgressDisplay& progress;
  UserQuestions& questions;
};

class LogoStation {
 public:
  // Loads the settings; the port stays closed and the commands start in the closed pattern.
  explicit LogoStation(StationServices services);
  // Stops both timers, closes an open port without logging and joins every thread.
  ~LogoStation();
  LogoStation(const LogoStation&) = delete;
  LogoStation& operator=(const LogoStation&) = delete;

  // Called from a worker thread whenever a load has logos ready to take; the front end
  // answers with TakeLoadedLogos() on its user-interface thread, and must not wait for that
  // here. Set before the first load; empty (the default): loads end before they return.
  void SetLogosReady(std::function<void()> logosReady);

  // Command bodies, on the user-interface thread. Each changes the enables as its command does.
  void Connect();
  void Disconnect();
  void LoadImageFile();  // ignored while a load runs
  void Download();       // ignored while a load runs
  void SerialPortSetting();
  void NewConnection();
  // True when the print packet went out whole; false on Cancel or a failed write (which the
  // log shows).
  bool LogoTestPrint();

  // A load run in which `paths` are chosen one after another and the dialog is then
  // cancelled, with the load's refusals and its 60-logo limit; it replaces the logos held.
  // Ignored (false) while loading is not enabled or already running.
  bool LoadFiles(const std::vector<std::string>& paths);
  // The same, after the logos held: they are listed and packed first, as the first files of
  // the run, so the limits count them too (files dropped on the window, Add pictures).
  bool AddFiles(const std::vector<std::string>& paths);
  // The panel's Add pictures…: the files chosen in the several-file dialog, added. Ignored
  // (false) as AddFiles, and on Cancel.
  bool AddPictures();

  // A load's answer to its ready calls (user-interface thread): takes the logos that are
  // done, in order; the load's end packs the image and changes the logos. Cheap when nothing
  // is ready.
  void TakeLoadedLogos();
  // Ends the running load as the dialog's Cancel would: the logos taken so far stay.
  void CancelLoad();
  // True while a load runs (its files are still being taken, or its dialog is open).
  bool loading() const;
  // The file the running load is at; nothing when no load runs or it waits for the dialog.
  std::optional<LoadProgress> loadProgress() const;

  // Takes logos that were loaded and packed once for several stations (one download to many
  // printers): this station's image becomes a copy of `packed`, with its logos, as if its own
  // load had made them, and the load rule applies. Refused (false, nothing changed) while
  // loading is not enabled, as a load would be.
  bool UseLoadedLogos(const DownloadImage& packed, std::span<const LoadedLogo> logos);

  // The Logos panel's edits, on the user-interface thread. Each packs and lists the logos
  // again. Refused (false, nothing changed) while loading is not enabled (a download run
  // reads the image), for a position out of range, and for a move to the same place.
  bool RemoveLogo(int index);
  bool MoveLogo(int from, int to);
  // Puts back a list of logos the station held before (the window's undo and redo): packed
  // and listed again as Remove and Move do, so the image and its checksum are again those of
  // that list. Refused (false, nothing changed) while loading is not enabled, and for a list
  // the image cannot hold (more than 60 logos, or more blocks than the area has).
  bool RestoreLogos(std::span<const LoadedLogo> logos);

  // The logos of the image, in order.
  const std::vector<LoadedLogo>& logos() const;
  // Moves on with every change of the logos (a load's end, removal, move): the window redraws
  // its panel when it differs from the one it drew.
  uint64_t logosVersion() const;

  // The paper width and fitting for the next loads and the listing's marks. Read from the
  // settings file when the station is built; a front end may set it for this run only.
  PaperSettings& paper();
  // Sets the paper settings and saves them; false when the file could not be saved (they
  // still hold for this run).
  bool ChangePaper(const PaperSettings& paper);

  // A tick of response timer 1 or 3 (user-interface thread). False when it ended in a
  // time-out (the window then does not pass the timer message on).
  bool OnTimerTick(int timerId);

  // A key typed in the terminal: written to the port (13 is followed by 10) unless the port
  // is closed or a download holds the line. True when it was sent.
  bool SendTypedChar(uint8_t c);

  CommandEnables& enables();
  HandshakeFlags& handshake();
  PortSession& port();
  ConnectionSettings& settings();
  const DownloadImage& image() const;
  DownloadRun& run();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace lorvane

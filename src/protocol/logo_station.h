#pragma once
// The run-time state that the terminal view owns, and the bodies of its commands: the port
// session, the download image, the download run and the command-enable flags. The desktop
// window and the command-line tool both drive this one object; each handler applies the
// enabling transitions of its command, so no front end repeats them.

#include <cstdint>
#include <memory>

#include "config/connection_settings.h"
#include "imaging/download_image.h"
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

  // Command bodies, on the user-interface thread. Each changes the enables as its command does.
  void Connect();
  void Disconnect();
  void LoadImageFile();  // ignored while a load runs
  void Download();
  void SerialPortSetting();
  void NewConnection();
  // True when the print packet went out whole; false on Cancel or a failed write (which the
  // log shows).
  bool LogoTestPrint();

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

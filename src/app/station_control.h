#pragma once
// What the window asks of the program's run-time state: the command bodies, the typed-key
// path, the terminal options and the command-enable flags. In the program this is the
// LogoStation (logo_station_control.h); the window's tests give their own. The window only
// forwards user events here: every enabling rule lives behind this interface.

#include <cstdint>
#include <functional>
#include <memory>

#include "config/connection_settings.h"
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
};

// The services the window gives the station; the station keeps the references.
struct WindowServices {
  TerminalHost& host;
  ResponseTimers& timers;
  ProgressDisplay& progress;
  UserQuestions& questions;
};

using StationFactory = std::function<std::unique_ptr<StationControl>(WindowServices)>;

}  // namespace lorvane::app

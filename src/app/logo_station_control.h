#pragma once
// The window's station in the program: the LogoStation, driven through StationControl.

#include <memory>

#include "app/station_control.h"

namespace lorvane {
class LogoStation;
}

namespace lorvane::app {

// A LogoStation on the window's services.
std::unique_ptr<StationControl> MakeLogoStationControl(WindowServices services);

// The LogoStation behind a control made by MakeLogoStationControl, or null for another kind.
LogoStation* LogoStationOf(StationControl* control);

}  // namespace lorvane::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The window's station in the program: the LogoStation, driven through StationControl.

#include <memory>

#include "app/station_control.h"

namespace lorvane::app {

// A LogoStation on the window's services.
std::unique_ptr<StationControl> MakeLogoStationControl(WindowServices services);

}  // namespace lorvane::app

#pragma once
// The keyboard's lock keys as the platform tells them, for the CAP, NUM and SCRL indicators.
// One implementation per platform, chosen by the build: lock_keys_x11.cpp reads the X
// server's keyboard indicators (XKB) while the window runs on X11, and tells nothing on any
// other platform (Wayland, offscreen); lock_keys_none.cpp, for builds without X11, tells
// nothing at all. Where nothing is told, the indicators stay greyed.

#include <optional>

namespace lorvane::app {

struct LockKeys {
  bool capsLock = false;
  bool numLock = false;
  bool scrollLock = false;
};

// The lock keys now; nothing when the platform does not tell. User-interface thread.
std::optional<LockKeys> ReadLockKeys();

}  // namespace lorvane::app

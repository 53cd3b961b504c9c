// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The keyboard's lock keys as the platform tells them, for the CAP, NUM and SCRL indicators.
// One implementation per platform, chosen by the build: lock_keys_x11.cpp follows the X
// server's keyboard indicators (XKB) while the window runs on X11, and tells nothing on any
// other platform (Wayland, offscreen); lock_keys_none.cpp, for builds without X11, tells
// nothing at all. Where nothing is told, the indicators stay greyed.

#include <QObject>

#include <memory>
#include <optional>

namespace lorvane::app {

struct LockKeys {
  bool capsLock = false;
  bool numLock = false;
  bool scrollLock = false;
  friend bool operator==(const LockKeys&, const LockKeys&) = default;
};

// The lock keys now, asked of the platform; nothing when it does not tell. User-interface
// thread.
std::optional<LockKeys> ReadLockKeys();

// Follows the lock keys without asking the platform again: on X11 the server reports each
// change of the keyboard's indicators as an event, which arrives with the window's other
// events, so a quiet keyboard costs nothing (the window used to ask three times a tick).
// The state is read once at the start and again only when the keyboard itself changes.
class LockKeysWatcher : public QObject {
  Q_OBJECT
 public:
  explicit LockKeysWatcher(QObject* parent = nullptr);
  ~LockKeysWatcher() override;

  // The lock keys as last reported; nothing when the platform does not tell.
  std::optional<LockKeys> current() const;

 signals:
  void changed(std::optional<LockKeys> keys);

 private:
  class Platform;
  std::unique_ptr<Platform> platform_;
};

}  // namespace lorvane::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// Lock keys on a build without X11: the platform tells nothing.
#include "app/lock_keys.h"

namespace lorvane::app {

std::optional<LockKeys> ReadLockKeys() {
  return std::nullopt;
}

class LockKeysWatcher::Platform {};

LockKeysWatcher::LockKeysWatcher(QObject* parent) : QObject(parent) {}
LockKeysWatcher::~LockKeysWatcher() = default;

std::optional<LockKeys> LockKeysWatcher::current() const {
  return std::nullopt;
}

}  // namespace lorvane::app

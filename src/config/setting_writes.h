// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The one write of the settings store that each platform provides (posix_settings_store.cpp:
// the INI file; win32_settings_store.cpp: the registry), beside ReadSettingValue. The
// store's other writes are made of it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "files/result.h"

namespace lorvane {

struct SettingWrite {
  std::string_view subkey;  // one of the subkey paths of settings_store.h
  std::string_view name;
  uint32_t value;
};

// Writes every value. Fails, saying why, when a subkey is not one of ours, a name cannot be
// stored, or the store refused a write; the INI file is then left as it was, while in the
// registry the values written before the refusal stay.
Result<Done, std::string> WriteSettings(std::span<const SettingWrite> writes);

}  // namespace lorvane

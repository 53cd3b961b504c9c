// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Scripted dialogs for the whole road through the emulated printer, which stands first in
// the port list: the Port Setting dialog takes it with the first printer model, and the
// image dialog hands out the given sample files in turn, then cancels.

#include <QString>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "app/gui_front_end.h"

namespace lorvane::app::testing {

// The path of sample file `name`.
inline std::string SamplePath(const char* name) {
  return std::string(LORVANE_SAMPLES_DIR) + "/" + name;
}

inline void ScriptEmulatorRoad(DialogHooks& hooks, std::initializer_list<const char*> samples) {
  std::vector<std::string> files;
  for (const char* name : samples) files.push_back(SamplePath(name));
  hooks.askNewConnection = [](NewConnectionForm& form) {
    form.portIndex = 0;
    form.modelIndex = 0;
    return true;
  };
  hooks.chooseImageFile =
      [files = std::move(files)](const std::string&) mutable -> std::optional<std::string> {
    if (files.empty()) return std::nullopt;
    std::string next = files.front();
    files.erase(files.begin());
    return next;
  };
}

}  // namespace lorvane::app::testing

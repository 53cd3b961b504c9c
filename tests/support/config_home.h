// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// A fresh, empty settings folder for one test: XDG_CONFIG_HOME points at a new temporary
// folder (and LORVANE_SERIALCOMM is cleared) while the object lives; both come back after.

#include <optional>
#include <string>

namespace lorvane::testing_support {

class ScopedConfigHome {
 public:
  ScopedConfigHome();
  ~ScopedConfigHome();
  ScopedConfigHome(const ScopedConfigHome&) = delete;
  ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

  const std::string& path() const { return path_; }  // the XDG_CONFIG_HOME folder

 private:
  std::string path_;
  std::optional<std::string> oldConfigHome_;
  std::optional<std::string> oldSerialComm_;
};

}  // namespace lorvane::testing_support

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "support/config_home.h"

#include <stdlib.h>

#include <filesystem>

#include "support/test_failure.h"

namespace lorvane::testing_support {
namespace {
// Reads an environment variable into an optional, so a variable that was unset (nullopt) can later
// be restored as unset rather than as some value.
std::optional<std::string> Take(const char* name) {
  const char* value = ::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}
// Puts a variable back as it was: set again, overwriting, when it had a value, removed when it had
// none.
void Restore(const char* name, const std::optional<std::string>& value) {
  if (value)
    ::setenv(name, value->c_str(), 1);
  else
    ::unsetenv(name);
}
}  // namespace

ScopedConfigHome::ScopedConfigHome()
    : oldConfigHome_(Take("XDG_CONFIG_HOME")), oldSerialComm_(Take("LORVANE_SERIALCOMM")) {
  // mkdtemp fills in the trailing XXXXXX in place, so `pattern` names the new folder afterwards;
  // on failure the environment is left untouched and path_ stays empty.
  std::string pattern = (std::filesystem::temp_directory_path() / "lorvane-config-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    FailCurrentTest("no temporary folder for the settings");
    return;
  }
  path_ = pattern;
  ::setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
  ::unsetenv("LORVANE_SERIALCOMM");
}

ScopedConfigHome::~ScopedConfigHome() {
  Restore("XDG_CONFIG_HOME", oldConfigHome_);
  Restore("LORVANE_SERIALCOMM", oldSerialComm_);
  std::error_code ignored;
  // path_ is empty only when mkdtemp failed, so nothing is removed then; the error_code form keeps
  // a failed removal from throwing out of the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace lorvane::testing_support

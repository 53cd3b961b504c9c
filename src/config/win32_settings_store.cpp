// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
// The settings store on Windows: the registry, under HKEY_CURRENT_USER and the subkey paths
// of settings_store.h, every value a REG_DWORD, so that settings another program stored there
// read as they are. A key is created when it is first opened.

#include <windows.h>

#include <cstring>
#include <optional>
#include <string>

#include "config/setting_writes.h"
#include "config/settings_store.h"
#include "files/win32_text.h"

namespace lorvane {
namespace {

bool IsOurSubkey(std::string_view path) {
  for (const std::string_view ours : {kSerialSubkey, kOptionSubkey, kPrinterSetSubkey})
    if (path == ours) return true;
  return false;
}

class Key {
 public:
  Key(std::string_view path, REGSAM access) {
    if (IsOurSubkey(path))
      opened_ = ::RegCreateKeyExW(HKEY_CURRENT_USER, WideFromUtf8(path).c_str(), 0, nullptr, 0,
                                  access, nullptr, &key_, nullptr) == ERROR_SUCCESS;
  }
  ~Key() {
    if (opened_) ::RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  explicit operator bool() const { return opened_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_{};
  bool opened_ = false;
};

}  // namespace

uint32_t ReadSettingValue(std::string_view subkeyPath, std::string_view valueName,
                          uint32_t defaultValue) {
  const Key key(subkeyPath, KEY_READ);
  if (!key) return defaultValue;
  // Up to four bytes of any type, the missing high bytes zero; a larger value fails the
  // query and reads as the default.
  BYTE data[4] = {};
  DWORD size = sizeof data;
  if (::RegQueryValueExW(key.get(), WideFromUtf8(valueName).c_str(), nullptr, nullptr, data,
                         &size) != ERROR_SUCCESS)
    return defaultValue;
  uint32_t value = 0;
  std::memcpy(&value, data, sizeof value);
  return value;
}

Result<Done, std::string> WriteSettings(std::span<const SettingWrite> writes) {
  for (const SettingWrite& w : writes) {
    if (!IsOurSubkey(w.subkey) || w.name.empty()) return std::string("no such setting");
  }
  std::optional<std::string> refusal;  // the first one; the writes go on after it
  for (const SettingWrite& w : writes) {
    const Key key(w.subkey, KEY_WRITE);
    const DWORD value = w.value;
    const LSTATUS status =
        key ? ::RegSetValueExW(key.get(), WideFromUtf8(w.name).c_str(), 0, REG_DWORD,
                               reinterpret_cast<const BYTE*>(&value), sizeof value)
            : LSTATUS(ERROR_ACCESS_DENIED);
    if (status != ERROR_SUCCESS && !refusal)
      refusal =
          "HKEY_CURRENT_USER\\" + std::string(w.subkey) + ": " + SystemErrorText(DWORD(status));
  }
  if (refusal) return *refusal;
  return Done{};
}

}  // namespace lorvane

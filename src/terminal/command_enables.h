// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Which logo commands are enabled. The user-interface thread, the receive thread and the
// download worker all write these flags, so each is an atomic word holding 0 or 1; the front
// end turns them into menu and button states when it next updates them.

#include <atomic>
#include <cstdint>

namespace lorvane {

struct CommandEnablesValues {
  uint32_t connect, disconnect, loadImage, download, serialSetting, testPrint;
  friend bool operator==(const CommandEnablesValues&, const CommandEnablesValues&) = default;
};

// The patterns the command handlers set.
inline constexpr CommandEnablesValues kPortClosedPattern{1, 0, 1, 1, 1, 0};
inline constexpr CommandEnablesValues kPortOpenPattern{0, 1, 1, 1, 1, 0};
inline constexpr CommandEnablesValues kDownloadRunningPattern{0, 1, 0, 0, 0, 0};

struct CommandEnables {
  // A fresh view starts closed: Connect offered, Disconnect and Logo Test Print greyed.
  std::atomic<uint32_t> connect{1};
  std::atomic<uint32_t> disconnect{0};
  std::atomic<uint32_t> loadImage{1};
  std::atomic<uint32_t> download{1};
  std::atomic<uint32_t> serialSetting{1};
  std::atomic<uint32_t> testPrint{0};

  // Sets all six, in the order connect, disconnect, loadImage, download, serialSetting, testPrint.
  void Set(const CommandEnablesValues& v) {
    connect = v.connect;
    disconnect = v.disconnect;
    loadImage = v.loadImage;
    download = v.download;
    serialSetting = v.serialSetting;
    testPrint = v.testPrint;
  }
  CommandEnablesValues Get() const {
    return {connect, disconnect, loadImage, download, serialSetting, testPrint};
  }
};

inline void SetCommandEnables(CommandEnables& enables, const CommandEnablesValues& v) {
  enables.Set(v);
}

}  // namespace lorvane

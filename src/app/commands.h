// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The window's commands: their numbers, menu texts, status-bar prompts and the keyboard
// shortcuts. The menus, the toolbar and the shortcut table are built from these tables, so
// a command is described in one place. Texts are English; the window translates them.

#include <QKeySequence>
#include <QString>

#include <span>

namespace lorvane::app {

enum class CommandId : int {
  SetPrinterMode = 32771,  // toolbar only, no handler: always greyed
  LoadImage = 32775,
  Connect = 32776,
  Disconnect = 32777,
  SerialSetting = 32779,
  SendDataBlock = 32783,  // toolbar only, no handler
  Download = 32784,
  Unnamed32789 = 32789,  // toolbar only, no handler
  Unnamed32793 = 32793,  // toolbar only, no handler
  NewConnection = 32795,
  LogoTestPrint = 32802,
  ClearScreen = 57600,
  Open = 57601,
  Save = 57603,
  Print = 57607,
  Copy = 57634,
  Cut = 57635,
  Paste = 57637,
  Undo = 57643,  // the latest change: the log's cut or paste, or the logo list's
  Redo = 57644,  // what Undo took back
  About = 57664,
  Exit = 57665,
  NextPane = 57680,
  PreviousPane = 57681,
  ToggleToolbar = 59392,
  ToggleStatusBar = 59393,
  ToggleLogosPanel = 59394,
};

// The translation context of every text in these tables.
inline constexpr const char* kCommandTextContext = "lorvane::app::Commands";

// The status-bar prompt of a command (translated); empty when the command has none.
QString CommandPrompt(CommandId id);

// The shortcut table: every key that runs a command. Menu labels such as "Ctrl+C" beside
// Connect are labels only; this table alone binds keys.
struct Accelerator {
  QKeySequence keys;
  CommandId command;
};
std::span<const Accelerator> Accelerators();

// True when `keys` (one key with its modifiers) is in the shortcut table: the terminal then
// leaves the key to the shortcut and never types it.
bool IsAccelerator(const QKeySequence& keys);

}  // namespace lorvane::app

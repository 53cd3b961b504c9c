// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/typed_keys.h"

#include <algorithm>
#include <array>
#include <utility>

#include "terminal/terminal_keys.h"

namespace lorvane::app {

namespace {

// Keys that make one fixed character whatever text the platform gives with them.
constexpr std::array<std::pair<int, char>, 6> kFixedKeys{{{Qt::Key_Return, '\r'},
                                                          {Qt::Key_Enter, '\r'},
                                                          {Qt::Key_Backspace, '\b'},
                                                          {Qt::Key_Tab, '\t'},
                                                          {Qt::Key_Backtab, '\t'},
                                                          {Qt::Key_Escape, '\x1b'}}};

// Keys that only move or edit: they make no character in the terminal.
bool IsSilentKey(int key) {
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return true;
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string TypedBytesForKey(int key, Qt::KeyboardModifiers modifiers, const QString& text,
                             LogEncoding encoding) {
  if (modifiers & (Qt::AltModifier | Qt::MetaModifier)) return {};  // menus take these
  if (IsSilentKey(key)) return {};
  const auto fixed = std::ranges::find(kFixedKeys, key, &std::pair<int, char>::first);
  if (fixed != kFixedKeys.end()) return std::string(1, fixed->second);
  if (modifiers & Qt::ControlModifier) {
    // Ctrl with a key from '@' to '_' makes a control character; other Ctrl keys nothing.
    if (key < 0x40 || key > 0x5F) return {};
    const std::optional<uint8_t> c = ControlCharForKey(static_cast<char>(key));
    return c ? std::string(1, static_cast<char>(*c)) : std::string();
  }
  if (text.isEmpty()) return {};
  return EncodeLogText(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                           static_cast<size_t>(text.size())),
                       encoding);
}

}  // namespace lorvane::app

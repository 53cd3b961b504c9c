// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Texts that come from the core in English (message boxes, the print prompt, list texts)
// and that the window shows in the user's language when it has a translation for them.

#include <QString>

#include <string_view>

namespace lorvane::app {

inline constexpr const char* kCoreTextContext = "lorvane::app::CoreTexts";

// The translation of an English text from the core, or the text itself when there is none.
// Line breaks around the text are dropped and CR LF inside it becomes a plain line break.
QString CoreText(std::string_view english);

// The product's title in the user's language: the frame's caption and the caption of
// message boxes.
QString ProductTitle();

}  // namespace lorvane::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// Which language the window speaks: Japanese when the user's locale says so (LC_ALL, then
// LC_MESSAGES, then LANG, the first that is set, starting with "ja"), English otherwise;
// --lang en|ja overrides the locale. The language also picks the log's code page.

#include <QString>

#include <optional>

#include "terminal/log_encoding.h"

class QCoreApplication;

namespace lorvane::app {

enum class Language { English, Japanese };

// The language for a --lang value (empty: none given) and the locale variables; nothing
// when the value is neither "en" nor "ja".
struct LocaleVariables {
  QString lcAll, lcMessages, lang;
};
std::optional<Language> ChooseLanguage(const QString& langOption, const LocaleVariables& locale);
LocaleVariables LocaleFromEnvironment();

LogEncoding LogEncodingFor(Language language);

// Installs the program's translations and Qt's own for `language` in `app`; English needs
// none. False when a Japanese translation could not be loaded (the window then stays English).
bool InstallTranslations(QCoreApplication& app, Language language);

}  // namespace lorvane::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace lorvane::app {

std::optional<Language> ChooseLanguage(const QString& langOption, const LocaleVariables& locale) {
  if (langOption == QLatin1String("en")) return Language::English;
  if (langOption == QLatin1String("ja")) return Language::Japanese;
  if (!langOption.isEmpty()) return std::nullopt;
  // The first variable that is set decides, as for any program's messages.
  for (const QString* value : {&locale.lcAll, &locale.lcMessages, &locale.lang}) {
    if (value->isEmpty()) continue;
    return value->startsWith(QLatin1String("ja")) ? Language::Japanese : Language::English;
  }
  return Language::English;
}

LocaleVariables LocaleFromEnvironment() {
  return {qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_MESSAGES"),
          qEnvironmentVariable("LANG")};
}

LogEncoding LogEncodingFor(Language language) {
  return language == Language::Japanese ? LogEncoding::ShiftJis : LogEncoding::Utf8;
}

bool InstallTranslations(QCoreApplication& app, Language language) {
  if (language != Language::Japanese) return true;
  // The installed file first (beside the program's share folder), then the built-in copy.
  const QString installed = QDir(QCoreApplication::applicationDirPath())
                                .filePath(QStringLiteral("../share/lorvane/translations"));
  auto* own = new QTranslator(&app);
  const bool ownLoaded = own->load(QStringLiteral("lorvane_ja"), installed) ||
                         own->load(QStringLiteral("lorvane_ja"), QStringLiteral(":/i18n"));
  if (ownLoaded) QCoreApplication::installTranslator(own);
  // Qt's own texts: the standard buttons and the file and print dialogs.
  auto* qt = new QTranslator(&app);
  if (qt->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt);
  }
  return ownLoaded;
}

}  // namespace lorvane::app

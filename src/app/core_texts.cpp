// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "app/core_texts.h"

#include <QCoreApplication>

namespace lorvane::app {

namespace {
// The core's texts that have a Japanese form; listed here so that the translation tools
// find them. Each must be the core's text exactly.
[[maybe_unused]] constexpr const char* kTranslatedTexts[] = {
    QT_TRANSLATE_NOOP("lorvane::app::CoreTexts",
                      "Do you print the logo? (Please push the YES button after the download.)"),
    QT_TRANSLATE_NOOP("lorvane::app::CoreTexts", "Up to 60 logos can be registered."),
    QT_TRANSLATE_NOOP("lorvane::app::CoreTexts", "None"),
    QT_TRANSLATE_NOOP("lorvane::app::CoreTexts", "Odd"),
    QT_TRANSLATE_NOOP("lorvane::app::CoreTexts", "Even"),
    QT_TRANSLATE_NOOP("lorvane::app::CoreTexts", "QN-T350 series"),
    QT_TRANSLATE_NOOP("lorvane::app::CoreTexts", "Other Portable Printer"),
};
}  // namespace

QString CoreText(std::string_view english) {
  // Log-style framing ("\r\n...\r\n") means nothing in a box and would hide the match.
  while (!english.empty() && (english.front() == '\r' || english.front() == '\n')) {
    english.remove_prefix(1);
  }
  while (!english.empty() && (english.back() == '\r' || english.back() == '\n')) {
    english.remove_suffix(1);
  }
  const QByteArray source(english.data(), static_cast<qsizetype>(english.size()));
  QString text = QCoreApplication::translate(kCoreTextContext, source.constData());
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString ProductTitle() {
  return QCoreApplication::translate("lorvane::app::Product", "Lorvane");
}

}  // namespace lorvane::app

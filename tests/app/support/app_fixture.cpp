// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "support/app_fixture.h"

#include <QTest>

namespace lorvane::app::testing {

AppFixture::AppFixture(Language language, const QString& fileArgument) {
  // Runs when the factory builds the fake. app is still null while make_unique is running, hence
  // the check before reading the frame.
  factory.onCreate = [this](FakeStation& fake) {
    fake.onNewConnection = [this] {
      if (app) frameVisibleAtNewConnection = app->frame().isVisible();
    };
  };
  app = std::make_unique<Application>(language, factory.factory());
  // The hooks go in before InitInstance, so a file given at start already meets the scripted
  // dialogs.
  ShellDialogs& d = app->dialogs();
  d.chooseOpenPath = [this] {
    ++openAsked;
    return openAnswer;
  };
  d.chooseSavePath = [this](const QString& suggested) {
    saveSuggestions.append(suggested);
    return saveAnswer;
  };
  d.setUpPrinter = [this](QPrinter& printer) {
    ++printAsked;
    // With no PDF path set, the print dialog counts as cancelled.
    if (pdfPath.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    return true;
  };
  d.showError = [this](const QString& text) { errors.append(text); };
  started = app->InitInstance(fileArgument);
  // Read only after InitInstance, since the factory fills in station when it builds the fake.
  station = factory.station;
}

void AppFixture::Activate() {
  frame().activateWindow();
  // A frame that stays inactive only logs a warning and does not fail the test.
  if (!QTest::qWaitForWindowActive(&frame())) qWarning("the frame did not become active");
  view().setFocus();
}

}  // namespace lorvane::app::testing

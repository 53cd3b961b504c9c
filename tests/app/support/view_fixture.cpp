// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "support/view_fixture.h"

#include <QTest>
#include <QVBoxLayout>

namespace lorvane::app::testing {

ViewFixture::ViewFixture(LogEncoding encoding, bool localEcho, bool newLine)
    : window(std::make_unique<QWidget>()) {
  auto* layout = new QVBoxLayout(window.get());
  // The view takes the panes by reference, so they are made first; both have the window as parent,
  // which owns and deletes them.
  panes = new StatusPanes(window.get());
  view = new TerminalView(*panes, encoding, window.get());
  layout->addWidget(view);
  layout->addWidget(panes);
  // The factory keeps the station it hands out, and the fixture holds that pointer so tests can
  // set the port and options and read what was sent.
  view->AttachStation(factory.factory());
  station = factory.station;
  // The options are written after the station is attached, stored as 1 or 0.
  station->settingsValue.localEcho = localEcho ? 1 : 0;
  station->settingsValue.newLine = newLine ? 1 : 0;
  window->resize(670, 400);
  window->show();
  // A window that is never exposed only warns, so the fixture still finishes building.
  if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the test window was not exposed");
  // Focus goes to the view so the tests' key clicks reach it.
  view->setFocus();
}

}  // namespace lorvane::app::testing

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#pragma once
// The whole window (application, frame, view, document) over a FakeStation, with its file
// and print dialogs scripted: the test sets the answers and reads what was asked.

#include <QPrinter>
#include <QStringList>

#include <memory>

#include "app/application.h"
#include "app/main_window.h"
#include "app/terminal_view.h"
#include "support/fake_station.h"

namespace lorvane::app::testing {

struct AppFixture {
  explicit AppFixture(Language language = Language::English, const QString& fileArgument = {});

  MainWindow& frame() const { return app->frame(); }
  TerminalView& view() const { return app->view(); }
  QAction* action(CommandId id) const { return frame().action(id); }
  std::string log() const { return view().LogBytes(); }
  // Makes the frame the active window, so that its shortcuts work.
  void Activate();

  FakeStationFactory factory;
  FakeStation* station = nullptr;
  std::unique_ptr<Application> app;
  bool started = false;
  bool frameVisibleAtNewConnection = true;

  // Scripted dialogs.
  QString openAnswer;           // the file the open dialog returns (empty: Cancel)
  QString saveAnswer;           // the file the save dialog returns (empty: Cancel)
  QStringList saveSuggestions;  // what the save dialog was asked with, in order
  int openAsked = 0;
  QString pdfPath;  // non-empty: printing goes to this PDF file
  int printAsked = 0;
  QStringList errors;
};

}  // namespace lorvane::app::testing
